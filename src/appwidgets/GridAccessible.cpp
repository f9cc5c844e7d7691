/*
 * Exposes the grid and the filmstrip to assistive technology as a list: the folder tiles, when the
 * view shows any, followed by one item per photo. A factory registered once makes a GridAccessible
 * for widgets of those two view classes that implement PhotoCells. Child interfaces are made on
 * demand, registered with QAccessible and cached by index per kind. They read the browser afresh
 * on each query, so only the entries past a shrunk list need dropping. With tiles shown, the
 * interface also listens to the browser to report reorders and to send one queued focus event per
 * selection change.
 */
#include "appwidgets/GridAccessible.h"

#include "browserstate/Browser.h"
#include "browserstate/FolderTiles.h"
#include "library/GridModel.h"
#include "widgets/FolderCloudBadge.h"

#include <QFileInfo>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace quorl
{

namespace
{

// One item of the list. It holds the view and an index, never a copy of the item's state: what it reads
// out is what the browser says now.
class ItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    ItemAccessible(QWidget *widget, PhotoCells *view, int index)
        : m_widget(widget)
        , m_view(view)
        , m_index(index)
    {
    }

    // The index goes stale once the list shrinks; the item then reports invalid until forgetPast
    // deletes it.
    bool isValid() const override { return m_widget && m_index >= 0 && m_index < count(); }

    // No QObject backs an item; QAccessible knows it only by its registered id.
    QObject *object() const override { return nullptr; }

    QWindow *window() const override { return m_widget ? m_widget->window()->windowHandle() : nullptr; }

    // For the two views this is the GridAccessible the factory made for the widget.
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_widget.data()); }

    QAccessibleInterface *child(int) const override { return nullptr; }

    int childCount() const override { return 0; }

    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || t != QAccessible::Name)
            return {};
        return name();
    }

    void setText(QAccessible::Text, const QString &) override { }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect item = area();
        // area() is in cellArea coordinates, so only the top-left corner is mapped to global; the
        // size stays as it is.
        return QRect(m_view->cellArea()->mapToGlobal(item.topLeft()), item.size());
    }

    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.focusable = true;
        s.selected = isSelected();
        // An item is reported focused only while the view itself has keyboard focus.
        s.focused = m_widget->hasFocus() && isFocused();
        // A cell scrolled out of cellArea's visible rectangle is marked offscreen.
        s.offscreen = !m_view->cellArea()->rect().intersects(area());
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Only the action interface is offered; any other type gets null.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    // Press selects the item, as a click does.
    void doAction(const QString &name) override
    {
        if (isValid() && name == pressAction())
            press();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

protected:
    // How many items of this kind the view shows.
    virtual int count() const = 0;
    virtual QString name() const = 0;
    // The item in the coordinates of cellArea().
    virtual QRect area() const = 0;
    virtual bool isSelected() const = 0;
    virtual bool isFocused() const = 0;
    virtual void press() = 0;

    Browser &browser() const { return m_view->browser(); }

    // The QPointer turns null when the view is destroyed, which makes isValid false.
    QPointer<QWidget> m_widget; // the view, which m_view is
    PhotoCells *m_view;
    int m_index;
};

// A photo's cell.
class CellAccessible : public ItemAccessible
{
public:
    // In a view with folder tiles the photo selection steps back while tiles are selected, as the grid
    // draws it.
    CellAccessible(QWidget *widget, PhotoCells *view, int photo)
        : ItemAccessible(widget, view, photo)
    {
    }

protected:
    int count() const override { return int(browser().photos().size()); }

    QString name() const override
    {
        const QString photo = browser().photos().at(m_index);
        const Flag flag = browser().flag(photo);
        return GridAccessible::cellName(photo, flag == Flag::pick, flag == Flag::reject, browser().rating(photo));
    }

    QRect area() const override { return m_view->cellRect(m_index); }

    bool isSelected() const override
    {
        // With tiles shown, the grid model decides which cells look selected, so the reading
        // matches the drawing.
        return showsTiles() ? GridModel::cellInputs(browser(), m_index).isSelected : browser().isSelected(m_index);
    }

    bool isFocused() const override
    {
        // While tiles are shown and a folder is selected, the focus belongs to a tile, so no cell
        // claims it.
        return browser().selection() == m_index && !(showsTiles() && browser().folderTiles().hasFolderSelection());
    }

    void press() override { m_view->pressCell(m_index); }

private:
    bool showsTiles() const { return m_view->tileModel() != nullptr; }
};

// A folder tile of the grid.
class TileAccessible : public ItemAccessible
{
public:
    TileAccessible(QWidget *widget, PhotoCells *view, int tile)
        : ItemAccessible(widget, view, tile)
    {
    }

protected:
    int count() const override { return int(browser().subfolders().size()); }

    QString name() const override
    {
        const FolderTileInputs tile = m_view->tileModel()->tileInputs(folder());
        return GridAccessible::tileName(tile.url, tile.cloud);
    }

    QRect area() const override { return m_view->tileRect(m_index); }

    bool isSelected() const override { return browser().folderTiles().selectedFolderTiles().contains(folder()); }

    bool isFocused() const override { return browser().folderTiles().folderFocus() == folder(); }

    void press() override { m_view->pressTile(folder()); }

private:
    QString folder() const { return browser().subfolders().at(m_index); }
};

// Drops the items past the end of a list that has shrunk.
void forgetPast(QHash<int, QAccessible::Id> &items, int count)
{
    // Erasing through the returned iterator keeps the loop valid. For example, cached items 0 to 5
    // with a count of 4 lose items 4 and 5, each also deleted from QAccessible's registry.
    for (auto it = items.begin(); it != items.end();) {
        if (it.key() >= count) {
            QAccessible::deleteAccessibleInterface(it.value());
            it = items.erase(it);
        } else {
            ++it;
        }
    }
}

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    // Other widgets get null, which leaves them to Qt's other factories.
    if ((className == QLatin1String("quorl::GridView") || className == QLatin1String("quorl::Filmstrip")) && object
        && object->isWidgetType()) {
        if (auto *cells = dynamic_cast<PhotoCells *>(object))
            return new GridAccessible(static_cast<QWidget *>(object), cells);
    }
    return nullptr;
}

} // namespace

GridAccessible::GridAccessible(QWidget *view, PhotoCells *cells)
    : QAccessibleWidget(view, QAccessible::List)
    , m_view(cells)
    , m_watch(std::make_unique<QObject>())
{
    // Only a view with a tile model subscribes to the browser here.
    if (!showsTiles())
        return;
    Browser *browser = &cells->browser();
    QObject::connect(browser, &Browser::subfoldersChanged, m_watch.get(), [this] {
        tilesChanged();
    });
    // The browser sets the focused tile after it publishes the tile selection: the event waits for the
    // operation to end, once however many changes it published.
    const auto queueFocus = [this] {
        // The first change of a burst sets the flag and queues the call; later changes return
        // until that call clears it. Three changes in one operation therefore give one focus
        // event.
        if (std::exchange(m_focusQueued, true))
            return;
        // Queued, so the event is sent after the browser has also set the focused tile.
        QMetaObject::invokeMethod(
            m_watch.get(),
            [this] {
                m_focusQueued = false;
                focusMoved();
            },
            Qt::QueuedConnection);
    };
    QObject::connect(browser, &Browser::selectionChanged, m_watch.get(), queueFocus);
    QObject::connect(&browser->folderTiles(), &FolderTiles::selectedFolderTilesChanged, m_watch.get(), queueFocus);
}

GridAccessible::~GridAccessible()
{
    // Each cached item, tile or cell, is removed from QAccessible's registry.
    for (const auto *items : {&m_tiles, &m_cells}) {
        for (const QAccessible::Id id : *items)
            QAccessible::deleteAccessibleInterface(id);
    }
}

void GridAccessible::installFactory()
{
    // The static initialiser runs once, so repeated calls install the factory only once.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

QString GridAccessible::cellName(const QString &photo, bool picked, bool rejected, int rating)
{
    // For "/a/b.jpg", picked and rated 3, the name is "b.jpg, " plus the pick label plus ", 3
    // stars". Pick wins over reject, and a rating of 0 or less adds nothing.
    QString name = QFileInfo(photo).fileName();
    if (picked)
        name += QStringLiteral(", ") + flagLabel(Flag::pick);
    else if (rejected)
        name += QStringLiteral(", ") + flagLabel(Flag::reject);
    if (rating == 1)
        name += QStringLiteral(", 1 star");
    else if (rating > 1)
        name += QStringLiteral(", %1 stars").arg(rating);
    return name;
}

QString GridAccessible::tileName(const QString &folder, std::optional<FolderCloudState> cloud)
{
    QString name = QFileInfo(folder).fileName();
    // The badge's own words, up to the colon of its tooltip: "Partly downloaded", "Only in the cloud".
    const QString badge = FolderCloudBadge::toolTip(cloud).section(QLatin1Char(':'), 0, 0);
    if (!badge.isEmpty())
        name += QStringLiteral(", ") + badge;
    return name;
}

int GridAccessible::tileCount() const
{
    const GridModel *tiles = m_view->tileModel();
    return tiles ? tiles->tileCount() : 0;
}

int GridAccessible::childCount() const
{
    return tileCount() + int(m_view->browser().photos().size());
}

QAccessibleInterface *GridAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    const int tiles = tileCount();
    // With 2 tiles, index 1 is the second tile and index 2 is photo 0.
    return index < tiles ? item(m_tiles, index, true) : item(m_cells, index - tiles, false);
}

QAccessibleInterface *GridAccessible::item(QHash<int, QAccessible::Id> &items, int index, bool tile) const
{
    // A cached item is reused. Otherwise a new one is registered with QAccessible, which holds it
    // until deleteAccessibleInterface.
    if (const auto it = items.constFind(index); it != items.cend())
        return QAccessible::accessibleInterface(*it);
    QAccessibleInterface *made;
    if (tile)
        made = new TileAccessible(widget(), m_view, index);
    else
        made = new CellAccessible(widget(), m_view, index);
    items.insert(index, QAccessible::registerAccessibleInterface(made));
    return made;
}

int GridAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // Only items already made can be found; cell keys are shifted past the tiles, and any other
    // interface gives -1.
    const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child));
    for (auto it = m_tiles.cbegin(); it != m_tiles.cend(); ++it) {
        if (it.value() == id)
            return it.key();
    }
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        if (it.value() == id)
            return tileCount() + it.key();
    }
    return -1;
}

QAccessibleInterface *GridAccessible::childAt(int x, int y) const
{
    // Tiles are tested first, then cells, in cellArea's local coordinates.
    const QPoint local = m_view->cellArea()->mapFromGlobal(QPoint(x, y));
    const int tiles = tileCount();
    for (int tile = 0; tile < tiles; ++tile) {
        if (m_view->tileRect(tile).contains(local))
            return child(tile);
    }
    const int photos = int(m_view->browser().photos().size());
    for (int photo = 0; photo < photos; ++photo) {
        if (m_view->cellRect(photo).contains(local))
            return child(tiles + photo);
    }
    return nullptr;
}

void GridAccessible::photosChanged()
{
    // Cells past the new photo count are dropped; the remaining ones read their photo afresh.
    forgetPast(m_cells, int(m_view->browser().photos().size()));
}

void GridAccessible::tilesChanged()
{
    // Tiles past the new count are dropped before the reorder event goes out.
    forgetPast(m_tiles, tileCount());
    // The cells moved too: they follow the tiles.
    QAccessibleEvent reorder(widget(), QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
}

int GridAccessible::focusedChild() const
{
    const Browser &browser = m_view->browser();
    if (showsTiles() && browser.folderTiles().hasFolderSelection())
        return int(browser.subfolders().indexOf(browser.folderTiles().folderFocus()));
    if (browser.photos().isEmpty())
        return -1;
    // The selected photo's child index, counted after the tiles.
    return tileCount() + browser.selection();
}

void GridAccessible::focusMoved()
{
    // The event is sent only when a client is listening and the view itself has focus.
    if (!QAccessible::isActive() || !widget()->hasFocus())
        return;
    const int focused = focusedChild();
    if (focused < 0)
        return;
    QAccessibleEvent focus(widget(), QAccessible::Focus);
    focus.setChild(focused);
    QAccessible::updateAccessibility(&focus);
}

} // namespace quorl
