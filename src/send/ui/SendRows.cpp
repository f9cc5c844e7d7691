/*
 * Implements the send panel's self-drawn buttons. PlainButton gives each of them the keyboard
 * handling, the focus ring and the pressed fade, and registers a screen-reader interface once
 * through a factory. PanelRow, ChoiceRow and BigActionButton each measure themselves in sizeHint
 * from the same spacing figures their paintEvent then lays out. Actions arrive as callbacks and
 * run on QAbstractButton's clicked signal. A ChoiceRow never checks itself: its owner calls set()
 * with the chosen state, and the arrow keys reach a sibling through chooseNeighbour, which clicks
 * it so that the owner's callback does the choosing.
 */
#include "send/ui/SendRows.h"

#include "platform/Counts.h"
#include "widgets/Alpha.h"
#include "widgets/BrandViews.h"
#include "widgets/ButtonAccess.h"
#include "widgets/Looks.h"
#include "widgets/Symbols.h"
#include "widgets/TextTone.h"
#include "widgets/Tip.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quorl
{

namespace
{

// Opacity factors that are multiplied with pressedOpacity(): a dimmed row while pressed draws at
// 0.45 × 0.7 ≈ 0.32, and a disabled tile at 0.35.
constexpr double kDimmed = 0.45;
constexpr double kDisabledTile = 0.35;
constexpr double kPressed = 0.7;

QFont bodyFont(QFont::Weight weight = QFont::Normal)
{
    return Theme::font(13, weight);
}

// A symbol of the rows starts on whole pixels, where its lines stay sharp whatever the row's height.
void paintSymbol(QPainter &painter, const QString &name, const QRectF &rect, const QColor &color, double weight = 1.0)
{
    // Only the origin is floored, and the size is kept: a rect at (10.5, 6.5, 16, 16) paints at
    // (10, 6, 16, 16).
    const QRectF onPixels(std::floor(rect.x()), std::floor(rect.y()), rect.width(), rect.height());
    Symbols::paint(painter, name, onPixels, color, weight);
}

// What screen readers are told of a plain button: the role its class gives, its text as drawn as name unless it
// was named otherwise, and the kit's actions, which click it.
class PlainButtonAccessible : public ButtonAccess
{
public:
    explicit PlainButtonAccessible(PlainButton *button)
        : ButtonAccess(button)
    {
    }

    // The cast holds because accessibleFor makes this interface only for PlainButtons, and the
    // virtual accessibleRole lets a ChoiceRow report itself as a radio button through this one
    // class.
    QAccessible::Role role() const override { return static_cast<PlainButton *>(widget())->accessibleRole(); }

    QString text(QAccessible::Text kind) const override
    {
        // An explicit accessible name wins over the drawn text: a BigActionButton names itself
        // with its bare title, while its text also carries the count.
        if (kind == QAccessible::Name) {
            const QString name = button()->accessibleName();
            return name.isEmpty() ? button()->text() : name;
        }
        return ButtonAccess::text(kind);
    }
};

// Qt asks this factory for each object's interface; returning nullptr leaves the object to the
// other installed factories.
QAccessibleInterface *accessibleFor(const QString &, QObject *object)
{
    if (auto *button = qobject_cast<PlainButton *>(object))
        return new PlainButtonAccessible(button);
    // A segmented control is the group of its segments, named by its hidden label.
    if (object && object->inherits("quorl::SegmentedPicker"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Grouping);
    return nullptr;
}

} // namespace

// ---- PlainButton ----

void PlainButton::installAccessibility()
{
    // The function-local static runs the installation once per process, however many buttons are
    // built.
    static const bool installed = [] {
        // After the kit's, so that this one is asked first.
        ButtonAccess::install();
        QAccessible::installFactory(accessibleFor);
        return true;
    }();
    Q_UNUSED(installed);
}

PlainButton::PlainButton(std::function<void()> action, QWidget *parent)
    : QAbstractButton(parent)
{
    installAccessibility();
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    // The action is moved into the lambda, so the button keeps its own copy; an empty function
    // makes a click do nothing.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

void PlainButton::keyPressEvent(QKeyEvent *event)
{
    // Auto-repeat is ignored so that holding Return fires one click, not one per repeat;
    // animateClick shows the pressed state briefly before clicked is emitted, and Space falls
    // through to QAbstractButton.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        event->accept();
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void PlainButton::focusInEvent(QFocusEvent *event)
{
    QAbstractButton::focusInEvent(event);
    // Repaints so that the ring, drawn only while hasFocus(), appears or disappears at once.
    update();
}

void PlainButton::focusOutEvent(QFocusEvent *event)
{
    QAbstractButton::focusOutEvent(event);
    update();
}

void PlainButton::paintFocusRing(QPainter &painter, const QRectF &rect, double radius, const QColor &color) const
{
    if (!hasFocus())
        return;
    // save and restore keep the full opacity, the empty brush and the 2-pixel pen from leaking
    // into later drawing; opacity 1 keeps the ring solid even on a dimmed or pressed row.
    painter.save();
    painter.setOpacity(1.0);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, 2));
    // Inset by 1 so that the 2-pixel pen, centred on the path, stays inside rect.
    painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), radius, radius);
    painter.restore();
}

double PlainButton::pressedOpacity() const
{
    return isDown() ? kPressed : 1.0;
}

void chooseNeighbour(const QList<PlainButton *> &group, const PlainButton *from, int by)
{
    // With 3 buttons, from at index 2 and by 1 gives 3, which is past the end, so nothing happens;
    // the ends do not wrap.
    const qsizetype index = group.indexOf(from) + by;
    if (index < 0 || index >= group.size())
        return;
    PlainButton *next = group.at(index);
    next->setFocus(Qt::TabFocusReason);
    // click() runs the neighbour's action; for a ChoiceRow, nextCheckState does nothing, so the
    // owner's callback decides what becomes checked.
    next->click();
}

// ---- PanelRow ----

PanelRow::PanelRow(const QString &icon,
    const QString &title,
    const std::optional<QString> &detail,
    bool dimmed,
    bool secondary,
    Looks::Ink tint,
    std::function<void()> action,
    QWidget *parent)
    : PlainButton(std::move(action), parent)
    , m_icon(icon)
    , m_detail(detail)
    , m_dimmed(dimmed)
    , m_secondary(secondary)
    , m_tint(tint)
{
    setText(title);
    // The detail is otherwise only drawn; as the accessible description, screen readers hear it
    // too.
    if (detail)
        setAccessibleDescription(*detail);
    setFont(bodyFont());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kHeight);
}

void PanelRow::setTitle(const QString &title)
{
    // An unchanged title is skipped, so no needless updateGeometry makes the layout recompute.
    if (title == text())
        return;
    setText(title);
    updateGeometry();
}

void PanelRow::setDimmed(bool dimmed)
{
    if (dimmed == m_dimmed)
        return;
    m_dimmed = dimmed;
    update();
}

QColor PanelRow::iconColor() const
{
    // The tint is evaluated on the palette at paint time, so the colour follows a palette change;
    // an empty tint falls back to the secondary colour.
    return m_tint ? m_tint(palette()) : Looks::secondary(palette());
}

QColor PanelRow::titleColor() const
{
    if (m_tint)
        return m_tint(palette());
    return m_secondary ? Looks::secondary(palette()) : Looks::primary(palette());
}

QSize PanelRow::sizeHint() const
{
    // 14 padding, 16 symbol, 9 gap, the title, then 14 padding: a 60-pixel title gives 113, and a
    // detail adds a 9-pixel gap plus its caption width.
    int width = 14 + 16 + 9 + fontMetrics().horizontalAdvance(text()) + 14;
    if (m_detail)
        width += 9 + QFontMetrics(Looks::caption()).horizontalAdvance(*m_detail);
    return {width, kHeight};
}

void PanelRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity((m_dimmed ? kDimmed : 1.0) * pressedOpacity());
    // Content starts 14 in from each side; after the 16-pixel symbol and the 9 gap the title
    // starts at x = 39.
    QRectF content = QRectF(rect()).adjusted(14, 0, -14, 0);
    // (height - 16) / 2 centres the 16-pixel symbol, 6 from the top of a 28-pixel row.
    paintSymbol(painter, m_icon, QRectF(content.left(), (height() - 16) / 2.0, 16, 16), iconColor());
    content.setLeft(content.left() + 16 + 9);

    painter.setFont(font());
    painter.setPen(titleColor());
    const QString title = fontMetrics().elidedText(text(), Qt::ElideRight, int(content.width()));
    painter.drawText(content, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
    // The detail gets only what the drawn, possibly elided, title leaves; when the title fills the
    // row, the width is zero or less and the detail is skipped.
    content.setLeft(content.left() + fontMetrics().horizontalAdvance(title) + 9);
    if (m_detail && content.width() > 0) {
        const QFont caption = Looks::caption();
        painter.setFont(caption);
        painter.setPen(Looks::tertiary(palette()));
        painter.drawText(content,
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            QFontMetrics(caption).elidedText(*m_detail, Qt::ElideMiddle, int(content.width())));
    }
    paintFocusRing(painter, QRectF(rect()).adjusted(4, 0, -4, 0), 6, Looks::accent(palette()));
}

// ---- ChoiceRow ----

ChoiceRow::ChoiceRow(const QString &icon,
    const QString &title,
    const std::optional<QString> &detail,
    bool isSelected,
    bool isAvailable,
    std::function<void()> action,
    QWidget *parent)
    : PlainButton(std::move(action), parent)
    , m_icon(icon)
    , m_available(isAvailable)
{
    // Checkable so that isSelected() and the accessible checked state work; the empty
    // nextCheckState keeps a click from toggling it.
    setCheckable(true);
    setFont(bodyFont());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    set(title, detail, isSelected, isAvailable);
}

void ChoiceRow::set(const QString &title, const std::optional<QString> &detail, bool isSelected, bool isAvailable)
{
    // Computed before setText replaces the text: only a new title, or a detail appearing or
    // disappearing, asks the layout to remeasure, while a changed detail text only repaints.
    const bool resized = title != text() || detail.has_value() != m_detail.has_value();
    setText(title);
    m_detail = detail;
    // An absent detail clears the description, so a row given new values does not keep the old
    // one.
    setAccessibleDescription(detail.value_or(QString()));
    setChecked(isSelected);
    m_available = isAvailable;
    if (resized)
        updateGeometry();
    update();
}

QSize ChoiceRow::sizeHint() const
{
    const QFontMetrics caption(Looks::caption());
    int textHeight = fontMetrics().height();
    int textWidth = fontMetrics().horizontalAdvance(text());
    if (m_detail) {
        textHeight += 1 + caption.height();
        textWidth = std::max(textWidth, caption.horizontalAdvance(*m_detail));
    }
    // Width is 6 margin, 16 radio mark, 8 gap, 16 symbol, 8 gap, text, 6 margin, which is 60 plus
    // the text; height is 4 above and below the taller of 16 and the text lines, so a lone
    // 15-pixel title gives 24.
    return {6 + 16 + 8 + 16 + 8 + textWidth + 6, 4 + std::max(16, textHeight) + 4};
}

void ChoiceRow::updateTabStops(const QList<ChoiceRow *> &rows)
{
    const auto selected = std::find_if(rows.begin(), rows.end(), [](const ChoiceRow *row) {
        return row->isSelected();
    });
    for (ChoiceRow *row : rows) {
        // With rows A, B and C and B selected, only B takes Tab; with none selected, A does; an
        // empty list leaves the loop with nothing to do.
        const bool stop = selected == rows.end() ? row == rows.first() : row == *selected;
        row->setFocusPolicy(stop ? Qt::TabFocus : Qt::NoFocus);
    }
}

void ChoiceRow::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool forward = key == Qt::Key_Down || key == Qt::Key_Right;
    // Other keys go to PlainButton, which handles Space, Return and Enter.
    if (!forward && key != Qt::Key_Up && key != Qt::Key_Left) {
        PlainButton::keyPressEvent(event);
        return;
    }
    // The rows of one list share a parent; the neighbour in the direction of the key takes the choice and
    // the focus, and the ends do not wrap.
    QList<PlainButton *> rows;
    // The rows are found among the parent's children, and hidden ones are skipped so the arrows
    // never land on them.
    for (QObject *child : parentWidget()->children()) {
        if (auto *row = qobject_cast<ChoiceRow *>(child); row && row->isVisibleTo(parentWidget()))
            rows.append(row);
    }
    // Sorted by vertical position so that Down means the row drawn below, whatever order the
    // children have.
    std::sort(rows.begin(), rows.end(), [](const PlainButton *a, const PlainButton *b) {
        return a->y() < b->y();
    });
    // Accepted even at an end, so the key does not propagate to the parent.
    event->accept();
    chooseNeighbour(rows, this, forward ? 1 : -1);
}

void ChoiceRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &colors = palette();
    const QRectF box(rect());
    // An unavailable row is faded but stays clickable.
    painter.setOpacity((m_available ? 1.0 : kDimmed) * pressedOpacity());
    if (isSelected()) {
        QColor fill = Looks::primary(colors);
        fill.setAlphaF(0.07);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(box, 6, 6);
    }
    const double middle = box.height() / 2;
    double x = 6;
    // The chosen mark in the accent, as every chosen item is, standing apart from the row's faint fill.
    if (isSelected())
        paintSymbol(painter,
            QStringLiteral("largecircle.fill.circle"),
            QRectF(x, middle - 8, 16, 16),
            Looks::accentMark(
                colors, {TextTones::over(withAlpha(Looks::primary(colors), 0.07), colors.color(QPalette::Window))}));
    else
        paintSymbol(painter, QStringLiteral("circle"), QRectF(x, middle - 8, 16, 16), Looks::tertiary(colors));
    x += 16 + 8;
    paintSymbol(painter, m_icon, QRectF(x, middle - 8, 16, 16), Looks::secondary(colors));
    x += 16 + 8;

    // The text gets what is left after x = 54 (6 + 16 + 8 + 16 + 8) and the 6-pixel right margin.
    const double width = box.width() - x - 6;
    const QFontMetrics body = fontMetrics();
    const QFont captionFont = Looks::caption();
    const QFontMetrics caption(captionFont);
    const double textHeight = body.height() + (m_detail ? 1 + caption.height() : 0);
    // Title and caption, with 1 pixel between them, are centred as one block: a 16-pixel title and
    // a 14-pixel caption make 31, starting 15.5 above the middle.
    double y = middle - textHeight / 2;
    painter.setFont(font());
    painter.setPen(Looks::primary(colors));
    painter.drawText(QRectF(x, y, width, body.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        body.elidedText(text(), Qt::ElideRight, int(width)));
    if (m_detail) {
        y += body.height() + 1;
        painter.setFont(captionFont);
        painter.setPen(Looks::tertiary(colors));
        painter.drawText(QRectF(x, y, width, caption.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            caption.elidedText(*m_detail, Qt::ElideMiddle, int(width)));
    }
    paintFocusRing(painter, box, 6, Looks::accent(colors));
}

// ---- BigActionButton ----

BigActionButton::BigActionButton(const QString &title,
    int count,
    const QString &systemImage,
    bool enabled,
    std::function<void()> action,
    QWidget *parent)
    : PlainButton(std::move(action), parent)
    , m_title(title)
    , m_count(-1)
    , m_systemImage(systemImage)
{
    // The accessible name stays the bare title, while text() also carries the count.
    setAccessibleName(title);
    setFixedSize(kSize);
    set(count, enabled);
}

// The enabled state is applied on every call; text, tip and repaint follow only a changed count.
// m_count starts at -1, so the constructor's call fills them in for any count of zero or more.
void BigActionButton::set(int count, bool enabled)
{
    setEnabled(enabled);
    if (count == m_count)
        return;
    m_count = count;
    setText(m_title + QLatin1Char(' ') + Counts::number(count));
    tip(this, tipFor(m_title, count));
    update();
}

QString BigActionButton::tipFor(const QString &title, int count)
{
    return title + QLatin1Char(' ') + Counts::of(count, u"photo", u"photos");
}

void BigActionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A disabled QAbstractButton emits no clicked, so a faded tile also takes no action.
    painter.setOpacity((isEnabled() ? 1.0 : kDisabledTile) * pressedOpacity());
    const QRectF box(rect());
    painter.setPen(Qt::NoPen);
    // White on the accent reads only on a deep one: the fill is the accent deepened as far as it takes.
    painter.setBrush(Looks::accentFill(palette()));
    painter.drawRoundedRect(box, 10, 10);

    // The symbol, 5 apart from the title below it, the two centred together.
    const QFont titleFont = Theme::font(13, QFont::DemiBold);
    const QFontMetrics metrics(titleFont);
    const double symbol = 18;
    // Symbol (18), gap (5) and title line are centred as one block: with a 16-pixel line the block
    // is 39 tall and starts at 11.5 in the 62-pixel tile.
    const double top = (box.height() - (symbol + 5 + metrics.height())) / 2;
    paintSymbol(painter, m_systemImage, QRectF((box.width() - symbol) / 2, top, symbol, symbol), Qt::white, 1.25);
    painter.setFont(titleFont);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, top + symbol + 5, box.width(), metrics.height()),
        Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
        text());
    // The ring is white at 85% because it is drawn on the accent fill, and it is inset 1 more
    // inside the tile's edge.
    QColor ring(Qt::white);
    ring.setAlphaF(0.85);
    paintFocusRing(painter, box.adjusted(1, 1, -1, -1), 8, ring);
}

} // namespace quorl
