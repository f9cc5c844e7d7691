#include "widgets/FlagToast.h"

#include "browserstate/Toasts.h"
#include "widgets/Badges.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVariantAnimation>

namespace quorl
{

namespace
{

constexpr qreal kPadX = 22;
constexpr qreal kPadY = 10;
constexpr qreal kFontPixels = 15;

QFont toastFont()
{
    return badgeFont(kFontPixels, QFont::DemiBold);
}

} // namespace

FlagToast::FlagToast(QWidget *host)
    : QWidget(host)
    , m_effect(new QGraphicsOpacityEffect(this))
    , m_fade(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    m_effect->setOpacity(0);
    setGraphicsEffect(m_effect);
    QEasingCurve easeOut(QEasingCurve::BezierSpline);
    easeOut.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    m_fade->setEasingCurve(easeOut);
    m_fade->setDuration(kFadeMs);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_effect->setOpacity(value.toReal());
    });
    connect(m_fade, &QVariantAnimation::finished, this, [this] {
        if (!m_wanted) {
            hide();
            m_text.clear();
        }
    });
    hide();
    host->installEventFilter(this);
}

FlagToast *FlagToast::attach(Toasts &toasts, QWidget *host)
{
    auto *toast = new FlagToast(host);
    toast->setText(toasts.flagToast());
    connect(&toasts, &Toasts::flagToastChanged, toast, [toast, &toasts] {
        toast->setText(toasts.flagToast());
    });
    return toast;
}

qreal FlagToast::opacity() const
{
    return m_effect->opacity();
}

void FlagToast::setText(const QString &text)
{
    if (!text.isEmpty()) {
        m_wanted = true;
        m_text = text;
        place();
        show();
        raise();
        update();
        fadeTo(1);
    } else if (m_wanted) {
        m_wanted = false;
        fadeTo(0);
    }
}

void FlagToast::fadeTo(qreal opacity)
{
    m_fade->stop();
    m_fade->setStartValue(m_effect->opacity());
    m_fade->setEndValue(opacity);
    m_fade->start();
}

QSize FlagToast::sizeHint() const
{
    if (m_text.isEmpty())
        return {0, 0};
    const QFontMetricsF metrics(toastFont());
    return QSizeF(metrics.horizontalAdvance(m_text) + 2 * kPadX, metrics.height() + 2 * kPadY).toSize();
}

void FlagToast::place()
{
    const QWidget *host = parentWidget();
    if (!host)
        return;
    const QSize size = sizeHint();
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
    if (m_text.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 158)); // black at 62 %
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.setFont(toastFont());
    painter.setPen(Qt::white);
    painter.drawText(capsule, Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

} // namespace quorl
