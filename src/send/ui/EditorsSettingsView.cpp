/*
 * Builds the editors settings page from the editor store and keeps it in step with the store's
 * editorsChanged signal and with each show. refresh compares the store's editor ids with the rows
 * in order: any difference makes rebuild throw every row away and make new ones, while a match
 * only refills the existing rows. Each row's controls write straight back to the store through the
 * editor's id. The colours that depend on the palette are set apart in renderLooks, which runs
 * after every refresh and on each palette change.
 */
#include "send/ui/EditorsSettingsView.h"

#include "commands/CommandSet.h"
#include "send/DesktopEntry.h"
#include "send/EditorStore.h"
#include "widgets/BrandViews.h"
#include "widgets/Looks.h"
#include "widgets/SettingsKit.h"
#include "widgets/SymbolButton.h"
#include "widgets/Symbols.h"
#include "widgets/TextTone.h"
#include "widgets/Tip.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorl
{

namespace
{

constexpr int kIconSide = 24;
const QColor kWarningOrange(0xFF, 0x95, 0x00);

// Draws at twice the pixel size with a device pixel ratio of 2, so the callback works in logical
// units: a side of 16 gives a 32 by 32 pixel image painted in a 16 by 16 space.
QPixmap drawn(int side, const std::function<void(QPainter &, double)> &draw)
{
    QPixmap pixmap(side * 2, side * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, side);
    return pixmap;
}

// A filled triangle with an exclamation mark cut out.
QPixmap warningSymbol()
{
    return drawn(16, [](QPainter &p, double s) {
        QPainterPath triangle;
        triangle.moveTo(s / 2, 1.5);
        triangle.lineTo(s - 1, s - 2);
        triangle.lineTo(1, s - 2);
        triangle.closeSubpath();
        p.fillPath(triangle, kWarningOrange);
        p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s / 2, 6), QPointF(s / 2, 9.5));
        p.drawPoint(QPointF(s / 2, 12));
    });
}

QIcon plusSymbol(const QColor &color)
{
    return QIcon(drawn(14, [color](QPainter &p, double s) {
        p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s / 2, 2), QPointF(s / 2, s - 2));
        p.drawLine(QPointF(2, s / 2), QPointF(s - 2, s / 2));
    }));
}

// The icon the application's desktop entry names, or a generic one when it is gone or has none.
QPixmap applicationIcon(const QString &appPath)
{
    QIcon icon;
    // An absolute icon value is loaded as a file; any other value is looked up as a theme icon
    // name.
    if (const auto entry = DesktopEntry::read(appPath); entry && !entry->icon.isEmpty()) {
        icon = QFileInfo(entry->icon).isAbsolute() ? QIcon(entry->icon) : QIcon::fromTheme(entry->icon);
    }
    if (icon.isNull())
        icon = QIcon::fromTheme(QStringLiteral("application-x-executable"));
    if (!icon.isNull())
        return icon.pixmap(kIconSide, kIconSide);
    // Reached only when the theme has no generic executable icon either: a half-transparent grey
    // rounded square stands in.
    return drawn(kIconSide, [](QPainter &p, double s) {
        QColor ground = Qt::gray;
        ground.setAlphaF(0.5);
        p.setPen(Qt::NoPen);
        p.setBrush(ground);
        p.drawRoundedRect(QRectF(2, 2, s - 4, s - 4), 5, 5);
    });
}

} // namespace

// A push button whose title is cut in the middle to the width it gets, on one line.
class ElidedButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

    void setFullText(const QString &text)
    {
        m_full = text;
        elide();
    }

    const QString &fullText() const { return m_full; }

    // Both hints report a width of 60 so the full file name never makes the layout widen the row;
    // the row's stretch factor gives the button its width.
    QSize minimumSizeHint() const override { return {60, QPushButton::minimumSizeHint().height()}; }

    QSize sizeHint() const override { return {60, QPushButton::sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QPushButton::resizeEvent(event);
        elide();
    }

private:
    // Leaves 24 pixels for the button's padding and never elides to less than 20: a 124 pixel wide
    // button fits the name into 100.
    void elide() { setText(fontMetrics().elidedText(m_full, Qt::ElideMiddle, std::max(20, width() - 24))); }

    QString m_full;
};

EditorsSettingsView::EditorsSettingsView(EditorStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_card(new QWidget(this))
    , m_rowsLayout(new QVBoxLayout)
    , m_empty(new QLabel(QStringLiteral("No editors yet."), m_card))
    , m_add(new QPushButton(m_card))
    , m_slots(new QLabel(m_add))
{
    setObjectName(QStringLiteral("editorsSettings"));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(16);

    // The card: the rows (or the empty text), then the add row, with the kit's divider between them.
    auto *group = new SettingsGroup(QStringLiteral("External editors \u00b7 up to %1").arg(EditorStore::kLimit), this);
    m_card->setObjectName(QStringLiteral("editorsList"));
    auto *card = new QVBoxLayout(m_card);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(0);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    card->addLayout(m_rowsLayout);

    m_empty->setAlignment(Qt::AlignCenter);
    TextTones::paintText(m_empty, TextTone::secondary);
    // 16 on every side, kept by a box of its own: a label's own contents margins do not survive the page.
    auto *emptyBox = new QWidget(m_card);
    auto *emptyLayout = new QVBoxLayout(emptyBox);
    emptyLayout->setContentsMargins(16, 16, 16, 16);
    emptyLayout->addWidget(m_empty);
    card->addWidget(emptyBox);
    group->addContent(m_card);

    // The add row: one flat button over the whole row, its caption at the trailing end.
    m_add->setObjectName(QStringLiteral("addEditor"));
    m_add->setFlat(true);
    m_add->setText(QStringLiteral("Add Editor\u2026"));
    m_add->setCursor(Qt::PointingHandCursor);
    m_add->setMinimumHeight(36);
    m_add->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 9px 14px; border: none; }"));
    // The button carries its own layout, and the stretch pushes the slots caption to the button's
    // trailing edge while the left-aligned caption stays at the leading one.
    auto *addRow = new QHBoxLayout(m_add);
    addRow->setContentsMargins(14, 0, 14, 0);
    addRow->addStretch(1);
    addRow->addWidget(m_slots);
    m_slots->setFont(Theme::font(11));
    // Secondary text of the page, not of the add row, whose text is in the accent.
    TextTones::paintText(m_slots, [this](const QPalette &) {
        return TextTones::color(palette(), TextTone::secondary);
    });
    group->addContent(m_add);
    connect(m_add, &QPushButton::clicked, this, [this] {
        m_store.chooseApp();
    });
    page->addWidget(group);

    auto *explanation = new QLabel(QStringLiteral("They appear in Image \u203a Open With and in the right-click menu, "
                                                  "and open the current photo with their shortcut."),
        this);
    explanation->setWordWrap(true);
    explanation->setContentsMargins(4, 0, 0, 0);
    explanation->setFont(Theme::font(11));
    TextTones::paintText(explanation, TextTone::secondary);
    page->addWidget(explanation);
    page->addStretch(1);

    // Any change in the store goes through refresh, which rebuilds only when the editors or their
    // order changed.
    connect(&m_store, &EditorStore::editorsChanged, this, &EditorsSettingsView::refresh);
    rebuild();
}

QString EditorsSettingsView::slotsText(int editorCount)
{
    const int limit = EditorStore::kLimit;
    // Counts at or above the limit both read as all used, so the free count never goes negative.
    if (editorCount >= limit)
        return QStringLiteral("All %1 slots used").arg(limit);
    return QStringLiteral("%1 of %2 slots free").arg(limit - editorCount).arg(limit);
}

QString EditorsSettingsView::shortcutText(int position)
{
    // The key the Photo menu's row of the editor serves, in the words every menu and tooltip uses.
    return keyText(CommandSet::shortcut(CommandId::openWithEditor, CommandState{}, position - 1));
}

void EditorsSettingsView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        renderLooks();
}

void EditorsSettingsView::renderLooks()
{
    const QPalette &colors = palette();
    QColor chipFill = colors.color(QPalette::WindowText);
    // The chip's background is the text colour at 7% opacity, so it follows a light or dark
    // palette.
    chipFill.setAlphaF(0.07f);
    const QColor secondary = Symbols::secondaryColor(colors);
    for (const Row &row : std::as_const(m_rows)) {
        QPalette chip = row.shortcut->palette();
        chip.setColor(QPalette::Window, chipFill);
        row.shortcut->setPalette(chip);
        // A button drawn through a style sheet keeps the palette it was polished with: polished again.
        row.app->setStyleSheet(row.app->styleSheet());
    }
    // The plus symbol takes the accent only while another editor can be added, else the secondary
    // colour.
    const bool canAdd = m_add->isEnabled();
    m_add->setIcon(plusSymbol(canAdd ? Looks::accentText(colors) : secondary));
}

void EditorsSettingsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The icons and warnings look at the file system when the page is drawn, not in between.
    refresh();
}

EditorsSettingsView::Row EditorsSettingsView::makeRow(const QUuid &id)
{
    auto *line = new QWidget(m_card);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(14, 8, 14, 8);
    layout->setSpacing(10);
    Row row;
    row.id = id;
    row.icon = new QLabel(line);
    row.icon->setFixedSize(kIconSide, kIconSide);
    row.name = new QLineEdit(line);
    row.name->setPlaceholderText(QStringLiteral("Name in menu"));
    row.name->setAccessibleName(QStringLiteral("Name in menu"));
    row.name->setFixedWidth(170);
    row.app = new ElidedButton(line);
    row.app->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row.app->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 3px 10px; }"));
    row.warning = new QLabel(line);
    row.warning->setFixedSize(16, 16);
    row.shortcut = new QLabel(line);
    QFont mono = Theme::font(12, QFont::Medium);
    mono.setStyleHint(QFont::Monospace);
    row.shortcut->setFont(mono);
    row.shortcut->setContentsMargins(8, 3, 8, 3);
    row.shortcut->setAutoFillBackground(true);
    row.remove = new SymbolButton(line);
    row.remove->setIconSize(QSize(16, 16));
    row.remove->setSymbol(QStringLiteral("minus.circle.fill"), Looks::secondary);
    layout->addWidget(row.icon);
    layout->addWidget(row.name);
    layout->addWidget(row.app, 1);
    layout->addWidget(row.warning);
    layout->addWidget(row.shortcut);
    layout->addWidget(row.remove);

    // textEdited fires only for the user's typing, so the setText in fill does not write the name
    // back to the store.
    connect(row.name, &QLineEdit::textEdited, this, [this, id](const QString &text) {
        m_store.setName(id, text);
    });
    connect(row.app, &QPushButton::clicked, this, [this, id] {
        m_store.chooseApp(id);
    });
    connect(row.remove, &QToolButton::clicked, this, [this, id] {
        m_store.remove(id);
    });
    // A divider goes before every row but the first, so rebuild's takeAt loop removes dividers
    // along with rows.
    if (m_rowsLayout->count() > 0)
        m_rowsLayout->addWidget(new SettingsDivider(m_card));
    m_rowsLayout->addWidget(line);
    return row;
}

void EditorsSettingsView::fill(Row &row, const ExternalEditor &editor, int position)
{
    // A field being typed in keeps its text and cursor: the store already holds what it shows.
    if (row.name->text() != editor.name)
        row.name->setText(editor.name);
    const QString file = QFileInfo(editor.appPath).fileName();
    // The cast holds because makeRow always creates an ElidedButton for the app field.
    static_cast<ElidedButton *>(row.app)->setFullText(file);
    row.app->setAccessibleName(file);
    tip(row.app, editor.appPath);
    row.icon->setPixmap(applicationIcon(editor.appPath));
    // The warning keeps its place in the row and is empty while the application is there.
    const bool missing = !QFileInfo::exists(editor.appPath);
    row.warning->setPixmap(missing ? warningSymbol() : QPixmap());
    tip(row.warning, missing ? QStringLiteral("App not found") : QString());
    row.shortcut->setText(shortcutText(position));
    tip(row.remove, QStringLiteral("Remove ") + editor.name);
}

void EditorsSettingsView::rebuild()
{
    // The rows list is cleared before the widgets are deleted, so it never holds pointers to
    // deleted controls; the refresh at the end then finds ids that match and only fills.
    m_rows.clear();
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const ExternalEditor &editor : m_store.editors())
        m_rows.append(makeRow(editor.id));
    refresh();
}

void EditorsSettingsView::refresh()
{
    const QList<ExternalEditor> &editors = m_store.editors();
    // The ids must match in number and in order; a reorder, removal or addition in the store all
    // lead to a rebuild.
    bool same = editors.size() == m_rows.size();
    for (qsizetype i = 0; same && i < editors.size(); ++i)
        same = editors.at(i).id == m_rows.at(i).id;
    if (!same) {
        rebuild();
        return;
    }
    for (qsizetype i = 0; i < editors.size(); ++i)
        fill(m_rows[i], editors.at(i), int(i + 1));
    // The parent is the padded box that holds the empty text, so its margins hide together with
    // the label.
    m_empty->parentWidget()->setVisible(editors.isEmpty());
    const bool canAdd = editors.size() < EditorStore::kLimit;
    m_add->setEnabled(canAdd);
    // The add caption's colour is given as a function of the palette, so it follows palette
    // changes while canAdd stays as of this refresh.
    TextTones::paintText(m_add, [canAdd](const QPalette &palette) {
        return canAdd ? Looks::accentText(palette) : Symbols::secondaryColor(palette);
    });
    m_slots->setText(slotsText(int(editors.size())));
    renderLooks();
}

} // namespace quorl
