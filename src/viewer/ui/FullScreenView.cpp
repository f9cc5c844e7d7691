/*
 * Builds the full-screen viewing surface: a black widget with a zoomable photo filling it,
 * previous and next edge zones, the current photo's flag and stars, a zoom badge, a clipping
 * legend, and a bottom HUD capsule with the name, position, key hints and Exit. Browser and panel
 * signals call follow(). It points the photo at the current selection, shows or hides every
 * overlay by whether a photo exists, updates the texts, and then place() lays everything out by
 * hand. Mouse movement over the view or a tracked child restores the cursor and fades the HUD and
 * edge zones in through one shared animation. A single-shot timer fades them out again.
 */
#include "viewer/ui/FullScreenView.h"

#include "appwidgets/PhotoMenu.h"
#include "browserstate/Browser.h"
#include "browserstate/Panels.h"
#include "browserstate/ZoomState.h"
#include "browsing/Navigation.h"
#include "platform/Counts.h"
#include "shell/Shell.h"
#include "viewer/ui/ClippingLegend.h"
#include "viewer/ui/EaseOut.h"
#include "viewer/ui/NavButtons.h"
#include "viewer/ui/ZoomBadge.h"
#include "viewer/ui/ZoomableImage.h"
#include "widgets/Badges.h"
#include "widgets/FlagToast.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>

namespace quorl
{

namespace
{

// The gap from the screen's edges for the status marks, the legend and the zoom badge.
constexpr int kMargin = 24;

// The flag badge (26) and the stars (14) of the current photo, top left.
class StatusMarks : public QWidget
{
public:
    StatusMarks(Browser &browser, QWidget *parent)
        : QWidget(parent)
        , m_browser(browser)
    {
        // Clicks and moves pass through to the photo beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

    QSize sizeHint() const override
    {
        const QString photo = m_browser.current();
        const QSizeF flag = FlagBadge::sizeFor(m_browser.flag(photo), 26);
        const int rating = m_browser.rating(photo);
        const QSizeF stars = rating > 0 ? StarsView::sizeFor(rating, 14) : QSizeF();
        // The 8 px gap and the stars count only when the photo is rated. The height is at least 1,
        // so the widget never collapses to zero height.
        return QSizeF(
            flag.width() + (rating > 0 ? 8 + stars.width() : 0), std::max({flag.height(), stars.height(), 1.0}))
            .toSize();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QString photo = m_browser.current();
        const QSizeF flag = FlagBadge::sizeFor(m_browser.flag(photo), 26);
        // The badge is centred vertically in the widget's height.
        FlagBadge::paint(&painter, QPointF(0, (height() - flag.height()) / 2), m_browser.flag(photo), 26);
        const int rating = m_browser.rating(photo);
        if (rating > 0) {
            const QSizeF stars = StarsView::sizeFor(rating, 14);
            // When the flag badge has no width, the stars start at the left edge.
            const qreal x = flag.width() > 0 ? flag.width() + 8 : 0;
            StarsView::paint(&painter, QPointF(x, (height() - stars.height()) / 2), rating, 14);
        }
    }

private:
    Browser &m_browser;
};

// The HUD's capsule: black at 60 %.
class HudCapsule : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 153));
        const QRectF r = QRectF(rect());
        // A radius of half the height gives fully round ends.
        painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    }
};

} // namespace

FullScreenView::FullScreenView(const PhotoViewParts &parts, Shell &shell, QWidget *parent)
    : QWidget(parent)
    , m_parts(parts)
    , m_shell(shell)
    , m_browser(parts.browser)
    , m_photo(new ZoomableImage(parts.browser, parts.sources, ZoomSurface::fullScreen, this))
    , m_badge(new ZoomBadge(parts.browser, this))
    , m_legend(new ClippingLegend(this))
    , m_previous(new EdgeZone(Chevron::left, QStringLiteral("Previous"), this))
    , m_next(new EdgeZone(Chevron::right, QStringLiteral("Next"), this))
    , m_status(new StatusMarks(parts.browser, this))
    , m_hud(new HudCapsule(this))
    , m_name(new QLabel(m_hud))
    , m_position(new QLabel(m_hud))
    , m_hints(new QLabel(QString::fromUtf8(kKeyHints), m_hud))
    , m_exit(new QToolButton(m_hud))
    , m_hideTimer(new QTimer(this))
    , m_fade(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("fullScreenView"));
    setAccessibleName(QStringLiteral("Full Screen"));
    setAutoFillBackground(false);
    setMouseTracking(true);
    // The legend's own colours follow the light palette it was made for; on black it reads in white.
    QPalette legendPalette = m_legend->palette();
    legendPalette.setColor(QPalette::Window, QColor(40, 40, 40));
    legendPalette.setColor(QPalette::WindowText, Qt::white);
    m_legend->setPalette(legendPalette);

    const QFont callout = badgeFont(12, QFont::Normal);
    QFont semibold = callout;
    semibold.setWeight(QFont::DemiBold);
    m_name->setFont(semibold);
    m_name->setStyleSheet(QStringLiteral("color: white;"));
    // The position and hints are dimmer than the white name.
    for (QLabel *label : {m_position, m_hints}) {
        label->setFont(callout);
        label->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 166);"));
    }
    m_exit->setText(QStringLiteral("Exit"));
    m_exit->setAccessibleName(QStringLiteral("Exit"));
    m_exit->setFont(callout);
    // No focus, so key presses keep going to the view rather than the button.
    m_exit->setFocusPolicy(Qt::NoFocus);
    m_exit->setStyleSheet(QStringLiteral("QToolButton { color: white; border: none; border-radius: 10px;"
                                         " padding: 4px 10px; background: rgba(255, 255, 255, 41); }"
                                         "QToolButton:pressed { background: rgba(255, 255, 255, 80); }"));
    connect(m_exit, &QToolButton::clicked, this, [this] {
        // Exit goes through the shell rather than closing this widget itself.
        m_shell.hideFullScreen();
    });
    auto *row = new QHBoxLayout(m_hud);
    row->setContentsMargins(16, 9, 16, 9);
    row->setSpacing(14);
    row->addWidget(m_name);
    row->addWidget(m_position);
    row->addWidget(m_hints);
    row->addWidget(m_exit);

    connect(m_previous, &QAbstractButton::clicked, this, [this] {
        m_parts.navigation.previous();
    });
    connect(m_next, &QAbstractButton::clicked, this, [this] {
        m_parts.navigation.next();
    });

    // The HUD and the edge zones fade together.
    for (QWidget *w : {m_hud, static_cast<QWidget *>(m_previous), static_cast<QWidget *>(m_next)}) {
        auto *effect = new QGraphicsOpacityEffect(w);
        // Starting at 0 keeps the HUD and the zones invisible until the pointer first moves.
        effect->setOpacity(0);
        w->setGraphicsEffect(effect);
        // The HUD's effect is first in the list; setHudVisible reads its opacity as the current
        // value of all three.
        m_fading.append(effect);
    }
    m_fade->setDuration(kHudFadeMs);
    m_fade->setEasingCurve(easeOutCurve());
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        for (QGraphicsOpacityEffect *effect : std::as_const(m_fading))
            effect->setOpacity(value.toReal());
    });
    // Single-shot and restarted by every reveal, so the HUD hides kHudHideMs after the last
    // movement.
    m_hideTimer->setSingleShot(true);
    m_hideTimer->setInterval(kHudHideMs);
    connect(m_hideTimer, &QTimer::timeout, this, [this] {
        setHudVisible(false);
    });

    FlagToast::attach(m_browser.toasts(), this);
    // Mouse moves reach the child under the pointer, not this widget, so each child is filtered as
    // well.
    for (QWidget *w : {static_cast<QWidget *>(m_photo),
             static_cast<QWidget *>(m_previous),
             static_cast<QWidget *>(m_next),
             m_hud,
             static_cast<QWidget *>(m_exit)})
        trackMouse(w);

    for (auto signal : {&Browser::photosChanged, &Browser::flagsChanged, &Browser::ratingsChanged})
        connect(&m_browser, signal, this, &FullScreenView::follow);
    connect(&m_browser.panels(), &Panels::showClippingChanged, this, &FullScreenView::follow);
    connect(&m_browser, &Browser::selectionChanged, this, [this] {
        // A new photo takes the HUD away at once; the pending hide runs out by itself.
        setHudVisible(false);
        follow();
    });
    // Fills the view for the photo current when it opens.
    follow();
}

QString FullScreenView::positionText(int selection, int count)
{
    // The selection is zero-based, so selection 4 of 12 reads "5 / 12".
    return Counts::number(selection + 1) + QStringLiteral(" / ") + Counts::number(count);
}

QStringList FullScreenView::hudTexts() const
{
    return {m_name->text(), m_position->text(), m_hints->text()};
}

void FullScreenView::trackMouse(QWidget *widget)
{
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
}

void FullScreenView::follow()
{
    const QString photo = m_browser.current();
    // With no current photo, only the black background remains.
    const bool has = !photo.isEmpty();
    m_photo->setPhoto(photo);
    m_photo->setVisible(has);
    m_legend->setVisible(has && m_browser.panels().showClipping());
    m_previous->setVisible(has);
    m_next->setVisible(has);
    m_status->setVisible(has);
    m_hud->setVisible(has);
    m_name->setText(QFileInfo(photo).fileName());
    m_position->setText(positionText(m_browser.selection(), int(m_browser.photos().size())));
    // A changed flag or rating changes the marks' size hint, so they are resized before place().
    m_status->adjustSize();
    m_status->update();
    // The texts change the HUD's width, so it is re-centred.
    place();
}

void FullScreenView::place()
{
    // The photo fills the view and the edge zones lie on top of it at each side.
    m_photo->setGeometry(rect());
    m_previous->setGeometry(0, 0, EdgeZone::kWidth, height());
    m_next->setGeometry(width() - EdgeZone::kWidth, 0, EdgeZone::kWidth, height());
    m_status->adjustSize();
    m_status->move(kMargin, kMargin);
    m_legend->resize(m_legend->sizeHint());
    m_legend->move((width() - m_legend->width()) / 2, kMargin);
    m_badge->adjustSize();
    m_badge->move(width() - kMargin - m_badge->width(), kMargin);
    m_hud->adjustSize();
    // The HUD is centred horizontally, 28 px above the bottom edge.
    m_hud->move((width() - m_hud->width()) / 2, height() - 28 - m_hud->height());
    // Raised in this order so the badge ends on top, then the legend, the status marks and the
    // HUD.
    m_hud->raise();
    m_status->raise();
    m_legend->raise();
    m_badge->raise();
}

void FullScreenView::setHudVisible(bool visible)
{
    // Without this guard, every mouse move would restart the fade from its current opacity.
    if (visible == m_hudVisible)
        return;
    m_hudVisible = visible;
    m_fade->stop();
    // Starting from the present opacity lets a fade reverse midway without a jump.
    m_fade->setStartValue(m_fading.first()->opacity());
    m_fade->setEndValue(visible ? 1.0 : 0.0);
    m_fade->start();
}

void FullScreenView::revealHud()
{
    setHudVisible(true);
    m_hideTimer->start();
}

void FullScreenView::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    // The background is filled here because auto-fill is off.
    painter.fillRect(rect(), Qt::black);
}

void FullScreenView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void FullScreenView::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    // Reached only when the pointer is over no tracked child.
    unsetCursor();
    revealHud();
}

bool FullScreenView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        // The pointer hidden at the opening or by a key comes back with the first movement.
        unsetCursor();
        revealHud();
    }
    return QWidget::eventFilter(watched, event);
}

void FullScreenView::contextMenuEvent(QContextMenuEvent *event)
{
    const QString photo = m_browser.current();
    // Without a current photo there is no menu.
    if (photo.isEmpty())
        return;
    PhotoMenu::show(m_parts.commands, photo, event->globalPos(), false, this);
}

} // namespace quorl
