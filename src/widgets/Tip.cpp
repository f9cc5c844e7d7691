/*
 * Shows help bubbles for controls. tip() and tipAreas() attach a TipAttachment to a widget. The
 * attachment filters the widget's pointer events and reports hover and leave to the one shared
 * TipCenter, tagged with an Owner number. TipCenter waits kDelayMs before showing, or shows at
 * once when a bubble is up or was hidden less than kQuickSwitchMs ago. It then sizes and places
 * one TipBubble next to the pointer. Clicks, keys, the wheel, window deactivation and the
 * application going inactive dismiss it. TipBubble draws a trailing " (shortcut)" as a chip beside
 * the wrapped text, and tip() also sets the widget's accessible name or description from the same
 * text.
 */
#include "widgets/Tip.h"

#include "widgets/BrandViews.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace quorl
{

namespace
{

// Sizes in device-independent pixels; kMaxTextWidth caps the text column, so a longer text wraps
// onto more lines instead of widening the bubble.
constexpr int kMaxTextWidth = 320;
constexpr int kRowSpacing = 8;
constexpr int kPadX = 9;
constexpr int kPadY = 6;
constexpr int kChipPadX = 5;
constexpr int kChipPadY = 1;

QFont textFont()
{
    return Theme::font(12);
}

QFont chipFont()
{
    return Theme::font(11, QFont::Medium);
}

// The window text at the given opacity, so the bubble's outline, chip and chip text follow a light
// or dark palette.
QColor primaryAt(const QPalette &palette, double alpha)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(alpha);
    return color;
}

// A key sequence written the Linux way: one or more of Ctrl, Alt, Shift and Meta, each followed by "+",
// then one key ("Ctrl+0", "Alt+Ctrl+P", "Ctrl+=", "Ctrl++", "Alt+Up").
bool isModifiedKey(QString candidate)
{
    // The outer loop scans the whole list again after any strip, so modifiers count in any order.
    // The size test keeps a lone modifier from being stripped: "Ctrl+" stays whole and fails,
    // while "Ctrl++" strips to "+" and passes.
    static const QLatin1StringView modifiers[] = {
        QLatin1StringView("Ctrl+"), QLatin1StringView("Alt+"), QLatin1StringView("Shift+"), QLatin1StringView("Meta+")};
    int stripped = 0;
    bool again = true;
    while (again) {
        again = false;
        for (const QLatin1StringView modifier : modifiers) {
            if (candidate.size() > modifier.size() && candidate.startsWith(modifier)) {
                candidate.remove(0, modifier.size());
                ++stripped;
                again = true;
            }
        }
    }
    if (stripped == 0 || candidate.isEmpty())
        return false;
    // A single key passes unless it is a lowercase letter: "0", "=", "+" and "P" pass, "p" fails.
    if (candidate.size() == 1)
        return !candidate.at(0).isLower();
    // A named key ("Up", "F6", "Delete"): capitalised and known to the key names.
    if (!candidate.at(0).isUpper())
        return false;
    // The rest must parse as exactly one key with no modifiers and a known key code, as "Up" does;
    // any other name fails.
    const QKeySequence key = QKeySequence::fromString(candidate, QKeySequence::PortableText);
    return key.count() == 1 && key[0].keyboardModifiers() == Qt::NoModifier && key[0].key() != Qt::Key_unknown;
}

// Accepts a modified key, or a bare token of at most six characters with no lowercase letter
// ("F6", "Esc" fails). An all-capital word such as "PDF" therefore also counts.
bool isShortcut(const QString &candidate)
{
    if (candidate.isEmpty() || candidate.contains(QLatin1Char(' ')))
        return false;
    if (isModifiedKey(candidate))
        return true;
    if (candidate.size() > 6)
        return false;
    for (const QChar c : candidate) {
        if (c.isLower())
            return false;
    }
    return true;
}

// The main text laid out in its column; wraps at word boundaries, or anywhere in a long path.
struct TextBlock {
    std::unique_ptr<QTextLayout> layout;
    QSizeF size;
    qreal firstAscent = 0;
};

// Lines are stacked from y = 0 at the full given width, and the first line's ascent is kept for
// baseline alignment. When no line is laid out, the height and ascent fall back to one line of the
// font, so the row is never shorter than one line.
TextBlock layoutText(const QString &text, qreal width)
{
    TextBlock block;
    block.layout = std::make_unique<QTextLayout>(text, textFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    block.layout->setTextOption(option);
    block.layout->beginLayout();
    qreal y = 0;
    for (QTextLine line = block.layout->createLine(); line.isValid(); line = block.layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        if (y == 0)
            block.firstAscent = line.ascent();
        y += line.height();
    }
    block.layout->endLayout();
    block.size = QSizeF(width, std::max<qreal>(y, QFontMetricsF(textFont()).height()));
    if (block.firstAscent == 0)
        block.firstAscent = QFontMetricsF(textFont()).ascent();
    return block;
}

// Where the parts of the bubble lie, all in the bubble's coordinates.
struct BubbleGeometry {
    QPointF textAt;
    QRectF chip; // empty without a shortcut
    QPointF chipTextAt; // the chip text's baseline start
    QSize size;
};

// Aligns text and chip on a shared baseline. Example: a text ascent of 12 and a chip ascent of 1 +
// 11 = 12 give baseline 12. The text and the chip both start at y = 6, and the chip text's
// baseline sits at y = 18.
BubbleGeometry geometryOf(const TipBubble::Parts &parts, const TextBlock &block)
{
    BubbleGeometry g;
    const QFontMetricsF chipMetrics(chipFont());
    const qreal chipAscent = parts.shortcut.isEmpty() ? 0 : kChipPadY + chipMetrics.ascent();
    // The row is aligned on the first baseline of its items.
    const qreal baseline = std::max(block.firstAscent, chipAscent);
    g.textAt = QPointF(kPadX, kPadY + baseline - block.firstAscent);
    qreal rowWidth = block.size.width();
    qreal rowBottom = g.textAt.y() + block.size.height();
    if (!parts.shortcut.isEmpty()) {
        const qreal chipWidth = std::ceil(chipMetrics.horizontalAdvance(parts.shortcut)) + 2 * kChipPadX;
        const qreal chipHeight = std::ceil(chipMetrics.height()) + 2 * kChipPadY;
        const qreal chipTop = kPadY + baseline - chipAscent;
        g.chip = QRectF(kPadX + rowWidth + kRowSpacing, chipTop, chipWidth, chipHeight);
        g.chipTextAt = QPointF(g.chip.left() + kChipPadX, kPadY + baseline);
        rowWidth += kRowSpacing + chipWidth;
        rowBottom = std::max(rowBottom, g.chip.bottom());
    }
    // rowBottom already includes the top padding, so only kPadY is added for the bottom.
    g.size = QSize(int(std::ceil(rowWidth)) + 2 * kPadX, int(std::ceil(rowBottom)) + kPadY);
    return g;
}

// ---- Controls with a help text ----

// Reports the pointer's comings and goings over one widget to the centre: the whole widget with one text
// (tip()), or its places with texts of their own (tipAreas()).
class TipAttachment : public QObject
{
public:
    // A whole-widget attachment takes one owner number for life. An areas attachment starts at 0
    // and takes a fresh number for each place. The object name tells attachmentOf and
    // recheckTipAreas which kind is which, and mouse tracking makes MouseMove arrive without a
    // button held.
    TipAttachment(QWidget *widget, const QString &text, std::function<TipSpot(const QPoint &)> spotAt = {})
        : QObject(widget)
        , m_text(text)
        , m_spotAt(std::move(spotAt))
        , m_owner(m_spotAt ? 0 : TipCenter::newOwner())
    {
        setObjectName(m_spotAt ? QStringLiteral("quorlTipAreas") : QStringLiteral("quorlTip"));
        if (m_spotAt)
            widget->setMouseTracking(true);
        widget->installEventFilter(this);
    }

    // Destroying the widget, and with it this child, hides a bubble that still belongs to it.
    ~TipAttachment() override { leave(); }

    const QString &text() const { return m_text; }

    void setText(const QString &text)
    {
        if (text == m_text)
            return;
        m_text = text;
        // The centre only acts on this when this owner is the one it is currently showing or
        // waiting for.
        TipCenter::shared().update(text, m_owner);
    }

protected:
    // Leave, Hide, DragEnter and Drop all end the hover, and ToolTip events are swallowed. Every
    // other event still goes on to the widget.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Enter:
            if (m_spotAt)
                moved(static_cast<QEnterEvent *>(event)->position().toPoint());
            else
                TipCenter::shared().hover(m_text, m_owner);
            break;
        case QEvent::MouseMove:
            if (m_spotAt)
                moved(static_cast<QMouseEvent *>(event)->position().toPoint());
            break;
        case QEvent::Leave:
        case QEvent::Hide:
        case QEvent::DragEnter:
        case QEvent::Drop:
            leave();
            break;
        case QEvent::ToolTip:
            return true;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

public:
    // What lies under the pointer may be another thing now, though the pointer did not move.
    void recheck()
    {
        // Nothing is hovered when the owner is 0. A changed place only ends the current tip; a new
        // one starts with the next Enter or move.
        if (!m_spotAt || !m_owner)
            return;
        const TipSpot spot = m_spotAt(m_pointer);
        if (spot.text != m_spot.text || spot.rect != m_spot.rect)
            leave();
    }

private:
    void moved(const QPoint &pos)
    {
        m_pointer = pos;
        const TipSpot spot = m_spotAt(pos);
        // A place with no text shows nothing, and the pointer leaving a tipped place into one ends
        // its tip.
        if (spot.text.isEmpty()) {
            leave();
            return;
        }
        // The same place with the same text is the same control; another text there is another one (the
        // badges of one grid cell).
        if (m_owner && spot.rect == m_spot.rect && spot.text == m_spot.text)
            return;
        leave();
        m_spot = spot;
        // A new owner per place makes the centre treat it as a new control; a pending delay for
        // the previous place then no longer matches and does not fire.
        m_owner = TipCenter::newOwner();
        TipCenter::shared().hover(spot.text, m_owner);
    }

    void leave()
    {
        TipCenter::shared().leave(m_owner);
        // A whole widget keeps its identity; a place is gone with the pointer.
        if (m_spotAt) {
            m_owner = 0;
            m_spot = {};
        }
    }

    QString m_text;
    std::function<TipSpot(const QPoint &)> m_spotAt;
    TipCenter::Owner m_owner;
    TipSpot m_spot;
    QPoint m_pointer;
};

// Finds only a whole-widget attachment ("quorlTip"), so tip() and tipText() never touch one made
// by tipAreas().
TipAttachment *attachmentOf(const QWidget *widget)
{
    return widget->findChild<TipAttachment *>(QStringLiteral("quorlTip"), Qt::FindDirectChildrenOnly);
}

// Whether the widget shows a name of its own, which screen readers then read as its name.
bool showsOwnName(const QWidget *widget)
{
    // A button with text names itself, except a tool button that shows only its icon and has one.
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        if (button->text().isEmpty())
            return false;
        if (const auto *tool = qobject_cast<const QToolButton *>(widget))
            return tool->toolButtonStyle() != Qt::ToolButtonIconOnly || tool->icon().isNull();
        return true;
    }
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return !label->text().isEmpty();
    return false;
}

const char *const kOwnsNameProperty = "quorlTipNamesIt";

// The property records that the accessible name came from the tip, so a later call may replace or
// clear it. Example: an icon-only tool button gets the tip as its name; once it shows text, that
// name is cleared and the tip becomes its description. A name set elsewhere is kept and the tip
// goes to the description.
void describe(QWidget *widget, const QString &text)
{
    const bool ownsName = widget->property(kOwnsNameProperty).toBool();
    const bool namedElsewhere = !ownsName && !widget->accessibleName().isEmpty();
    if (showsOwnName(widget) || namedElsewhere) {
        if (ownsName) {
            widget->setAccessibleName(QString());
            widget->setProperty(kOwnsNameProperty, false);
        }
        widget->setAccessibleDescription(text);
    } else {
        widget->setAccessibleName(text);
        widget->setProperty(kOwnsNameProperty, true);
    }
}

} // namespace

void tip(QWidget *widget, const QString &text)
{
    if (!widget)
        return;
    // Repeated calls return early, so each tip() may call it.
    TipCenter::shared().install();
    if (TipAttachment *attachment = attachmentOf(widget))
        attachment->setText(text);
    else
        new TipAttachment(widget, text);
    describe(widget, text);
}

void recheckTipAreas(QWidget *widget)
{
    if (!widget)
        return;
    if (auto *areas = widget->findChild<TipAttachment *>(QStringLiteral("quorlTipAreas"), Qt::FindDirectChildrenOnly))
        areas->recheck();
}

QString tipText(const QWidget *widget)
{
    const TipAttachment *attachment = widget ? attachmentOf(widget) : nullptr;
    return attachment ? attachment->text() : QString();
}

// spotAt maps a pointer position in widget coordinates to the place under it. A place with empty
// text has no tip, and its rect tells one place from another.
void tipAreas(QWidget *widget, std::function<TipSpot(const QPoint &)> spotAt)
{
    if (!widget)
        return;
    TipCenter::shared().install();
    new TipAttachment(widget, QString(), std::move(spotAt));
}

// ---- TipBubble ----

TipBubble::TipBubble(QWidget *parent)
    : QWidget(
        parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::BypassWindowManagerHint)
{
    // The translucent background lets the rounded corners show what lies below. Mouse events do
    // not go to the bubble, and showing it neither activates it nor takes focus.
    setObjectName(QStringLiteral("tipBubble"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
}

// "Open (Ctrl+O)" gives "Open" and "Ctrl+O": open is 4, and mid(6, 13 - 4 - 3) takes the six
// characters between the parentheses. "Size (large)" stays whole, because "large" has lowercase
// letters.
TipBubble::Parts TipBubble::split(const QString &text)
{
    if (!text.endsWith(QLatin1Char(')')))
        return {text, {}};
    const qsizetype open = text.lastIndexOf(QLatin1String(" ("));
    if (open < 0)
        return {text, {}};
    const QString candidate = text.mid(open + 2, text.size() - open - 3);
    if (!isShortcut(candidate))
        return {text, {}};
    return {text.left(open), candidate};
}

// The one-line width plus two pixels of rounding slack, capped at kMaxTextWidth; for example,
// 100.3 gives 103.
int TipBubble::width(const QString &mainText)
{
    const qreal oneLine = QFontMetricsF(textFont()).horizontalAdvance(mainText);
    return std::min(int(std::ceil(oneLine)) + 2, kMaxTextWidth);
}

void TipBubble::setText(const QString &text)
{
    m_text = text;
    m_parts = split(text);
    updateGeometry();
    QWidget::update();
}

// Uses the same layout and geometry functions as paintEvent, so the hinted size matches what is
// painted.
QSize TipBubble::sizeHint() const
{
    const TextBlock block = layoutText(m_parts.text, width(m_parts.text));
    return geometryOf(m_parts, block).size;
}

void TipBubble::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    // Inset by a quarter pixel so the half-pixel outline falls inside the widget.
    const QRectF ground = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    painter.setPen(QPen(primaryAt(pal, 0.12), 0.5));
    painter.setBrush(pal.color(QPalette::Window));
    painter.drawRoundedRect(ground, 7, 7);

    const TextBlock block = layoutText(m_parts.text, width(m_parts.text));
    const BubbleGeometry g = geometryOf(m_parts, block);
    painter.setPen(pal.color(QPalette::WindowText));
    block.layout->draw(&painter, g.textAt);
    if (!m_parts.shortcut.isEmpty()) {
        painter.setPen(QPen(primaryAt(pal, 0.15), 0.5));
        painter.setBrush(primaryAt(pal, 0.08));
        painter.drawRoundedRect(g.chip.adjusted(0.25, 0.25, -0.25, -0.25), 4, 4);
        painter.setFont(chipFont());
        painter.setPen(primaryAt(pal, 0.6));
        painter.drawText(g.chipTextAt, m_parts.shortcut);
    }
}

// ---- TipCenter ----

TipCenter &TipCenter::shared()
{
    // Allocated once and never deleted, so it lives as long as the program.
    static auto *s = new TipCenter;
    return *s;
}

TipCenter::TipCenter()
    : m_pending(new QTimer(this))
{
    m_pending->setSingleShot(true);
    m_pending->setInterval(kDelayMs);
    // A coarse timer may fire 5 % early; the delay is what keeps a passing pointer from flashing bubbles.
    m_pending->setTimerType(Qt::PreciseTimer);
    connect(m_pending, &QTimer::timeout, this, [this] {
        // The pointer may have moved on while the delay ran.
        if (m_owner && m_owner == m_pendingOwner)
            show(false);
    });
}

TipCenter::Owner TipCenter::newOwner()
{
    // Starts at 1, so an owner of 0 always means nothing is hovered, and leave() and update()
    // ignore it.
    static Owner next = 0;
    return ++next;
}

void TipCenter::hover(const QString &text, Owner owner)
{
    install();
    // A delay still running for the previous control must not fire for it.
    m_pending->stop();
    m_owner = owner;
    m_text = text;
    // No tooltip while dragging or clicking.
    if (text.isEmpty() || QGuiApplication::mouseButtons() != Qt::NoButton) {
        hide();
        return;
    }
    // Moving from control to control while a bubble is up, or right after one hid, skips the
    // delay.
    if (showsAtOnce()) {
        show(false);
        return;
    }
    m_pendingOwner = owner;
    m_pending->start();
}

void TipCenter::leave(Owner owner)
{
    // Only the current owner may hide the bubble; a leave from any other owner changes nothing.
    if (!owner || owner != m_owner)
        return;
    hide();
    m_owner = 0;
}

void TipCenter::update(const QString &text, Owner owner)
{
    if (!owner || owner != m_owner)
        return;
    // The text is stored even when nothing is shown yet, so a pending delay shows the latest text.
    m_text = text;
    if (!isShown())
        return;
    if (text.isEmpty())
        hide();
    else
        show(true);
}

void TipCenter::hide()
{
    m_pending->stop();
    if (isShown()) {
        m_bubble->hide();
        m_lastHidden.start();
    }
}

void TipCenter::show(bool keepPosition)
{
    // Made lazily, without a parent, as a top-level tooltip window.
    if (!m_bubble)
        m_bubble = new TipBubble;
    const bool wasShown = isShown();
    const QRect before = m_bubble->geometry();
    m_bubble->setText(m_text);
    const QSize size = m_bubble->sizeHint();
    QPoint topLeft;
    if (keepPosition && wasShown) {
        // The lower-left corner stays where it was.
        topLeft = QPoint(before.left(), before.bottom() + 1 - size.height());
    } else {
        const QPoint pointer = QCursor::pos();
        QScreen *screen = QGuiApplication::screenAt(pointer);
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        topLeft = place(pointer, size, screen ? std::optional<QRect>(screen->availableGeometry()) : std::nullopt);
    }
    m_bubble->setGeometry(QRect(topLeft, size));
    m_bubble->show();
    m_bubble->raise();
    m_bubble->repaint();
}

// Places the bubble 6 px right of and 24 px below the pointer, clamped 4 px inside the visible
// area horizontally. When it would cross the bottom it flips above: with the pointer at y 1060, a
// height of 30 and a bottom of 1080, 1084 + 30 > 1076, so y becomes 1060 - 18 - 30 = 1012.
QPoint TipCenter::place(const QPoint &pointer, const QSize &size, const std::optional<QRect> &visible)
{
    int x = pointer.x() + 6;
    int y = pointer.y() + 24;
    if (!visible)
        return {x, y};
    const QRect &v = *visible;
    const int right = v.x() + v.width();
    const int bottom = v.y() + v.height();
    if (x + size.width() > right - 4)
        x = right - 4 - size.width();
    if (x < v.x() + 4)
        x = v.x() + 4;
    if (y + size.height() > bottom - 4)
        y = pointer.y() - 18 - size.height();
    // Nothing keeps it below the top edge.
    return {x, y};
}

bool TipCenter::isShown() const
{
    return m_bubble && m_bubble->isVisible();
}

bool TipCenter::isPending() const
{
    return m_pending->isActive();
}

bool TipCenter::showsAtOnce() const
{
    // m_lastHidden is valid only after a first hide, so the first bubble always waits the delay.
    return isShown() || (m_lastHidden.isValid() && m_lastHidden.elapsed() < kQuickSwitchMs);
}

void TipCenter::install()
{
    if (m_installed)
        return;
    m_installed = true;
    qApp->installEventFilter(this);
    // Switching to another application dismisses the bubble and forgets the hovered control.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            dismiss();
    });
}

void TipCenter::dismiss()
{
    hide();
    m_owner = 0;
}

bool TipCenter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    // Only left and right clicks dismiss; hover() still refuses to show while any button is held.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto button = static_cast<QMouseEvent *>(event)->button();
        if (button == Qt::LeftButton || button == Qt::RightButton)
            dismiss();
        break;
    }
    case QEvent::KeyPress:
    case QEvent::Wheel:
        dismiss();
        break;
    case QEvent::WindowDeactivate:
        // Another window became the active one.
        if (watched != m_bubble)
            dismiss();
        break;
    case QEvent::ToolTip:
        // Qt's own tooltips are never shown: every help text goes through tip().
        return true;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quorl
