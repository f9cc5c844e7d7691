/*
 * Exposes views of photo cells, the grid and the filmstrip, to accessibility tools through a Qt
 * accessibility factory. The factory answers for those widgets with a GridAccessible, which lists
 * one child per photo in the browser. Each child is a CellAccessible created on first request,
 * registered with QAccessible and kept by id in m_cells, so repeated queries return the same
 * object. Cells hold only the view and a photo index, and read name, state and rectangle from the
 * Browser at each call. photosChanged deletes cells past the new photo count, and the destructor
 * deletes any that remain.
 */
#include "library/ui/GridAccessible.h"

#include "browser/Browser.h"

#include <QFileInfo>
#include <QWidget>
#include <QWindow>

namespace quorl
{

namespace
{

// One photo cell. It holds the grid and an index, never a copy of the photo's state: what it reads out is
// what the browser says now.
class CellAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    CellAccessible(QWidget *widget, PhotoCells *view, int photo)
        : m_widget(widget)
        , m_view(view)
        , m_photo(photo)
    {
    }

    // The QPointer clears itself when the widget is destroyed, and the index is checked against
    // the current list, so after the list shrinks a cell past the end reports invalid.
    bool isValid() const override { return m_widget && m_photo >= 0 && m_photo < m_view->browser().photos().size(); }

    QObject *object() const override { return nullptr; }

    QWindow *window() const override { return m_widget ? m_widget->window()->windowHandle() : nullptr; }

    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_widget.data()); }

    QAccessibleInterface *child(int) const override { return nullptr; }

    int childCount() const override { return 0; }

    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        // Only the Name text is answered; every other text kind and any invalid cell give an empty
        // string.
        if (!isValid() || t != QAccessible::Name)
            return {};
        const Browser &browser = m_view->browser();
        const QString photo = photoPath();
        const Flag flag = browser.flag(photo);
        return GridAccessible::cellName(photo, flag == Flag::pick, flag == Flag::reject, browser.rating(photo));
    }

    void setText(QAccessible::Text, const QString &) override { }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // cellRect is in cellArea's coordinates; accessibility expects screen coordinates, hence
        // the mapping of the top-left corner.
        const QRect cell = m_view->cellRect(m_photo);
        return QRect(m_view->cellArea()->mapToGlobal(cell.topLeft()), cell.size());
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
        const Browser &browser = m_view->browser();
        s.selected = browser.isSelected(photoPath());
        // Focused only while the view has keyboard focus and the browser's current selection index
        // is this cell.
        s.focused = m_widget->hasFocus() && browser.selection() == m_photo;
        const QRect shown = m_view->cellArea()->rect();
        // Offscreen when the cell's rectangle does not meet the visible rectangle of cellArea.
        s.offscreen = !shown.intersects(m_view->cellRect(m_photo));
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    // Press selects the photo, as a click does.
    void doAction(const QString &name) override
    {
        if (isValid() && name == pressAction())
            m_view->pressCell(m_photo);
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // Callers check isValid() first; the index must lie inside the photo list.
    QString photoPath() const { return m_view->browser().photos().at(m_photo); }

    QPointer<QWidget> m_widget; // the view, which m_view is
    PhotoCells *m_view;
    int m_photo;
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    // The class names are matched with their namespace; the dynamic_cast further requires that the
    // widget implements PhotoCells.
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
{
}

GridAccessible::~GridAccessible()
{
    // Deletes each cell interface this list registered.
    for (const QAccessible::Id id : std::as_const(m_cells))
        QAccessible::deleteAccessibleInterface(id);
}

void GridAccessible::installFactory()
{
    // The static local's initializer runs once per process, so the factory is installed once
    // however many views call this.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

QString GridAccessible::cellName(const QString &photo, bool picked, bool rejected, int rating)
{
    QString name = QFileInfo(photo).fileName();
    // A cell marked both picked and rejected is named as picked only.
    if (picked)
        name += QStringLiteral(", ") + flagLabel(Flag::pick);
    else if (rejected)
        name += QStringLiteral(", ") + flagLabel(Flag::reject);
    // A rating of 0 or less adds nothing; 1 takes the singular "star".
    if (rating == 1)
        name += QStringLiteral(", 1 star");
    else if (rating > 1)
        name += QStringLiteral(", %1 stars").arg(rating);
    return name;
}

int GridAccessible::childCount() const
{
    return int(m_view->browser().photos().size());
}

QAccessibleInterface *GridAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // The same interface for the same cell every time: AT-SPI identifies objects by it.
    if (const auto it = m_cells.constFind(index); it != m_cells.cend())
        return QAccessible::accessibleInterface(*it);
    // widget() is the view this list was made for.
    auto *cell = new CellAccessible(widget(), m_view, index);
    // The interface is registered with QAccessible and only its id is kept here; the stored id is
    // what later calls look up.
    m_cells.insert(index, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

int GridAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // A linear search through the cells made so far; an interface not among them gives -1.
    const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child));
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        if (it.value() == id)
            return it.key();
    }
    return -1;
}

QAccessibleInterface *GridAccessible::childAt(int x, int y) const
{
    // x and y arrive in screen coordinates; every photo is tested in order, and the first cell
    // containing the point wins.
    const QPoint local = m_view->cellArea()->mapFromGlobal(QPoint(x, y));
    for (int photo = 0; photo < childCount(); ++photo) {
        if (m_view->cellRect(photo).contains(local))
            return child(photo);
    }
    return nullptr;
}

void GridAccessible::photosChanged()
{
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        // Cells below the new count keep their interfaces; since they read the browser live, they
        // then describe whichever photo now sits at that index.
        if (it.key() >= childCount()) {
            QAccessible::deleteAccessibleInterface(it.value());
            it = m_cells.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace quorl
