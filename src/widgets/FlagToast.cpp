/*
 * Shows a short text in a dark translucent capsule centred over a host widget, fading it in and
 * out. attach feeds it from a Toasts object. setText stores the text and calls place, which breaks
 * the text into lines with linesOf and sets the geometry from sizeHint; paintEvent then draws
 * those same lines. The constructor installs an event filter on the host, so each host resize runs
 * place again and the capsule stays centred and rewrapped. A cleared toast keeps its text until
 * the fade-out finishes, then hides and empties itself, unless m_wanted shows that a new text
 * arrived meanwhile.
 */
#include "widgets/FlagToast.h"

#include "browserstate/Toasts.h"
#include "widgets/Badges.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QTextLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace quorl
{

namespace
{

// Padding between the capsule's edge and its text. sizeHint, lineRoom and paintEvent all use it,
// so they must agree.
constexpr qreal kPadX = 22;
constexpr qreal kPadY = 10;
constexpr qreal kFontPixels = 15;

// linesOf splits on this separator and joins with it again, so it occurs anywhere in a text starts
// a new part.
const QString kJoin = QStringLiteral(" · ");

QFont toastFont()
{
    return badgeFont(kFontPixels, QFont::DemiBold);
}

// A paragraph broken into lines no wider than room: at word boundaries, or anywhere in a word that alone is
// wider (a long file name).
QStringList wrapped(const QString &paragraph, const QFont &font, qreal room)
{
    // Each line is given the width, then its span is read back; trimming drops the space left at a
    // break.
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room);
        lines.append(paragraph.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

// The text in lines no wider than room: the parts of a report (joined by " · ") fill a line while they fit, and
// the next part begins a new one.
QStringList linesOf(const QString &text, const QFont &font, qreal room)
{
    const QFontMetricsF metrics(font);
    QStringList paragraphs;
    // Example: "3 photos · 2 rejected · 1 pick" with room for only the first two parts gives "3
    // photos · 2 rejected" and "1 pick". A part wider than room alone becomes its own paragraph.
    for (const QString &part : text.split(kJoin)) {
        const QString joined = paragraphs.isEmpty() ? QString() : paragraphs.last() + kJoin + part;
        if (!paragraphs.isEmpty() && metrics.horizontalAdvance(joined) <= room)
            paragraphs.last() = joined;
        else
            paragraphs.append(part);
    }
    QStringList lines;
    // Only a paragraph of one over-wide part can fail this test, and it is broken inside by
    // wrapped.
    for (const QString &paragraph : std::as_const(paragraphs)) {
        if (metrics.horizontalAdvance(paragraph) <= room)
            lines.append(paragraph);
        else
            lines += wrapped(paragraph, font, room);
    }
    return lines;
}

// A notification to screen readers, named by the whole text it shows.
QAccessibleInterface *toastAccessible(const QString &key, QObject *object)
{
    // The factory is asked about every object. It answers only for FlagToast widgets and returns
    // null for everything else, so the default interfaces still apply.
    if (key == QLatin1String(FlagToast::staticMetaObject.className()) && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Notification);
    return nullptr;
}

} // namespace

FlagToast::FlagToast(QWidget *host)
    : QWidget(host)
    , m_effect(new QGraphicsOpacityEffect(this))
    , m_fade(new QVariantAnimation(this))
{
    // Before anything asks for this widget's accessible interface, which is made once and kept.
    static const bool installed = [] {
        QAccessible::installFactory(toastAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("flagToast"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // The toast starts fully transparent. The effect sets the opacity of the whole widget, so the
    // capsule and its text fade together.
    m_effect->setOpacity(0);
    setGraphicsEffect(m_effect);
    QEasingCurve easeOut(QEasingCurve::BezierSpline);
    // Control points (0.58, 1) and (1, 1) give an ease-out: fast at first, slow at the end.
    easeOut.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    m_fade->setEasingCurve(easeOut);
    m_fade->setDuration(kFadeMs);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_effect->setOpacity(value.toReal());
    });
    connect(m_fade, &QVariantAnimation::finished, this, [this] {
        // finished also fires after a fade-in, when m_wanted is true and nothing happens. After a
        // fade-out that no new text interrupted, the emptied m_lines makes sizeHint zero and
        // paintEvent draw nothing.
        if (!m_wanted) {
            hide();
            m_text.clear();
            m_lines.clear();
            setAccessibleName(QString());
        }
    });
    hide();
    host->installEventFilter(this);
}

FlagToast *FlagToast::attach(Toasts &toasts, QWidget *host)
{
    auto *toast = new FlagToast(host);
    // The current text shows straight away, and Toasts::isSteady decides whether it skips the
    // fade-in.
    toast->setText(toasts.flagToast(), toasts.isSteady());
    // The context object is toast, so the connection ends when either toast or toasts is
    // destroyed.
    connect(&toasts, &Toasts::flagToastChanged, toast, [toast, &toasts] {
        toast->setText(toasts.flagToast(), toasts.isSteady());
    });
    return toast;
}

qreal FlagToast::opacity() const
{
    return m_effect->opacity();
}

void FlagToast::setText(const QString &text, bool atOnce)
{
    // A non-empty text always replaces the text and relays it out. An empty text acts only while a
    // text is wanted, so repeated clears do not restart the fade.
    if (!text.isEmpty()) {
        m_wanted = true;
        m_text = text;
        setAccessibleName(text);
        place();
        show();
        raise();
        update();
        if (atOnce) {
            m_fade->stop();
            m_effect->setOpacity(1);
        } else {
            fadeTo(1);
        }
    } else if (m_wanted) {
        m_wanted = false;
        fadeTo(0);
    }
}

void FlagToast::fadeTo(qreal opacity)
{
    // The fade starts from the current opacity. A fade-out stopped at 0.4 by a new text fades from
    // 0.4 to 1 over the full 150 ms.
    m_fade->stop();
    m_fade->setStartValue(m_effect->opacity());
    m_fade->setEndValue(opacity);
    m_fade->start();
}

qreal FlagToast::lineRoom() const
{
    const QWidget *host = parentWidget();
    // Example: a host 500 wide gives 500 − 2 × (16 + 22) = 424.
    const qreal free = host ? host->width() - 2 * (kMargin + kPadX) : kWidestLine;
    // However narrow the host, a line holds a few characters.
    return std::clamp(free, 4 * kFontPixels, qreal(kWidestLine));
}

QSize FlagToast::sizeHint() const
{
    if (m_lines.isEmpty())
        return {0, 0};
    const QFontMetricsF metrics(toastFont());
    qreal widest = 0;
    for (const QString &line : m_lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // The first line takes the font height and each further line adds lineSpacing, matching the
    // step paintEvent takes between rows.
    const qreal height = metrics.height() + (m_lines.size() - 1) * metrics.lineSpacing();
    // Rounding up keeps the box at least as wide as the measured text.
    return QSizeF(std::ceil(widest + 2 * kPadX), std::ceil(height + 2 * kPadY)).toSize();
}

void FlagToast::place()
{
    const QWidget *host = parentWidget();
    if (!host)
        return;
    m_lines = m_text.isEmpty() ? QStringList() : linesOf(m_text, toastFont(), lineRoom());
    const QSize size = sizeHint();
    // Example: a host of 800 × 600 and a size of 200 × 40 place the toast at (300, 280).
    setGeometry(QRect(QPoint((host->width() - size.width()) / 2, (host->height() - size.height()) / 2), size));
}

bool FlagToast::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void FlagToast::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    if (m_lines.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = toastFont();
    const QFontMetricsF metrics(font);
    // One line is a capsule; more keep its round ends' radius.
    const QRectF capsule = QRectF(rect());
    // The radius is half a one-line capsule's height whatever the number of lines, so taller
    // capsules keep the same round ends.
    const qreal radius = std::min(capsule.height(), metrics.height() + 2 * kPadY) / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 158)); // black at 62 %
    painter.drawRoundedRect(capsule, radius, radius);
    painter.setFont(font);
    painter.setPen(Qt::white);
    qreal top = kPadY;
    for (const QString &line : std::as_const(m_lines)) {
        // Each row spans the inner width and is centred. TextDontClip lets glyphs overhang the row
        // instead of being cut.
        const QRectF row(kPadX, top, capsule.width() - 2 * kPadX, metrics.height());
        painter.drawText(row, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, line);
        top += metrics.lineSpacing();
    }
}

} // namespace quorl
