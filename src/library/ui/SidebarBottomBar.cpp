/*
 * The bottom strip of the sidebar and its buttons. BarButton draws whatever BottomBarLooks::Look
 * it was last handed. ReviewProgressButton and ThumbSizeSwitch read their state from Defaults or
 * Browser whenever those report a change, and so does the bar for its star and info buttons.
 * Clicks only write outwards, through commands, browser setters or defaults, and the repaint comes
 * back through the matching change signal. The two switches and the bar each call refresh once in
 * their constructors, so the first paint already shows the current state.
 */
#include "library/ui/SidebarBottomBar.h"

#include "appwidgets/AppCommands.h"
#include "browserstate/Browser.h"
#include "browserstate/Panels.h"
#include "browserstate/ReviewMeter.h"
#include "chrome/Prefs.h"
#include "commands/KeyHints.h"
#include "platform/Defaults.h"
#include "widgets/Alpha.h"
#include "widgets/Looks.h"
#include "widgets/Symbols.h"
#include "widgets/TextTone.h"
#include "widgets/Tip.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace quorl
{

namespace
{

// Draws a symbol of size pixels centred in the rectangle.
void drawSymbol(QPainter &painter, const QString &name, const QRectF &rect, const QColor &color, double size)
{
    // The size is rounded up to whole pixels and the pixmap's top-left is placed half that size
    // before the centre. For example, 16 pixels in a 26 × 28 rect lands at (5, 6).
    const int pixels = int(std::ceil(size));
    const QRectF target(rect.center().x() - pixels / 2.0, rect.center().y() - pixels / 2.0, pixels, pixels);
    painter.drawPixmap(target.topLeft(), Symbols::icon(name, color, pixels, 1.25).pixmap(pixels, pixels));
}

// Only BarButton draws at this fixed size; thumbnail buttons scale from their own glyph size
// instead.
constexpr double kBarSymbolPixels = 16; // a 13-point symbol of medium weight

} // namespace

// ---- BarButton ----

BarButton::BarButton(QWidget *parent)
    : QAbstractButton(parent)
{
    // This is BarButton's own 26 × 28 hint, fixed so the bar's layout never stretches the button.
    setFixedSize(sizeHint());
    setCursor(Qt::ArrowCursor);
}

// The whole look is replaced at once: tooltip, enabled state and, through update, the symbol,
// colour and opacity drawn next.
void BarButton::setLook(const BottomBarLooks::Look &look)
{
    m_look = look;
    tip(this, look.tooltip);
    setEnabled(look.enabled);
    update();
}

void BarButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // An inert control without a dimming of its own is drawn faded, as disabled controls are.
    const double opacity = m_look.opacity * (isEnabled() || m_look.opacity < 1 ? 1.0 : 0.5);
    // For example, a disabled button with opacity 1 draws at 0.5, while one already at 0.4 stays
    // at 0.4 and is not halved again.
    painter.setOpacity(opacity);
    const QColor color = m_look.accent ? Looks::accentMark(palette()) : Symbols::secondaryColor(palette());
    drawSymbol(painter, m_look.symbol, QRectF(rect()), color, kBarSymbolPixels);
}

// ---- ReviewProgressButton ----

ReviewProgressButton::ReviewProgressButton(Defaults &defaults, QWidget *parent)
    : QAbstractButton(parent)
    , m_defaults(defaults)
{
    setObjectName(QStringLiteral("reviewProgressToggle"));
    setFixedSize(sizeHint());
    // The click holds no state of its own; it writes the flipped preference, and the repaint
    // follows from Defaults::changed.
    connect(this, &QAbstractButton::clicked, this, [this] {
        ReviewMeter::setShown(m_defaults, !isOn());
    });
    connect(&m_defaults, &Defaults::changed, this, [this](const QString &key) {
        // Only the review-meter key matters here; changes to other defaults are ignored.
        if (Prefs::kShowReviewProgress.matches(key))
            refresh();
    });
    refresh();
}

bool ReviewProgressButton::isOn() const
{
    return ReviewMeter::isShown(m_defaults);
}

void ReviewProgressButton::refresh()
{
    // The tooltip wording depends on the current on/off state, so it is rebuilt on every change.
    tip(this, BottomBarLooks::reviewToggleTooltip(isOn(), CommandSet::keyHint(CommandId::toggleReviewProgress)));
    update();
}

void ReviewProgressButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool on = isOn();
    const QColor accent = Looks::accent(palette());
    // The ground is 26 × 24, centred vertically; in the 28-point-high button its top sits at y =
    // 2.
    const QRectF ground(0, (height() - 24) / 2.0, 26, 24);
    if (on) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(accent, 0.16));
        painter.drawRoundedRect(ground, 6, 6);
    }
    // Over the accent's faint ground the ring stands apart from it and from the window around it.
    const QColor color = on
        ? Looks::accentMark(palette(), {TextTones::over(withAlpha(accent, 0.16), palette().color(QPalette::Window))})
        : Symbols::secondaryColor(palette());
    // The 13-point ring is centred on the ground, at (13, 14) for a 28-point-high button.
    const QRectF ring(ground.center().x() - 6.5, ground.center().y() - 6.5, 13, 13);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(scaledAlpha(color, 0.35), 1.6));
    painter.drawEllipse(ring);
    // A fixed drawing of two thirds of the ring from the top, clockwise; it does not follow the progress.
    painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
    // Qt angles are in sixteenths of a degree: 90 * 16 starts at twelve o'clock and a negative
    // span runs clockwise, here -3916, about 245 degrees.
    painter.drawArc(ring, 90 * 16, -int(0.68 * 360 * 16));
}

// ---- ThumbSizeSwitch ----

class ThumbSizeButton : public QAbstractButton
{
public:
    ThumbSizeButton(ThumbSize size, QWidget *parent)
        : QAbstractButton(parent)
        , m_size(size)
    {
        // Three of these at 28 × 22 with 2-point spacing and margins set the switch's overall
        // size.
        setFixedSize(28, 22);
        tip(this, BottomBarLooks::thumbSizeTooltip(size));
    }

    void setState(bool current, double opacity)
    {
        m_current = current;
        m_opacity = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The opacity comes from the switch, so the selected ground and the symbol fade together
        // with the box behind them.
        painter.setOpacity(m_opacity);
        const QColor primary = palette().color(QPalette::WindowText);
        if (m_current) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(withAlpha(primary, 0.14));
            painter.drawRoundedRect(QRectF(rect()), 5, 5);
        }
        // The glyph size is scaled by 1.2 and then rounded up to whole pixels in drawSymbol.
        drawSymbol(painter,
            QStringLiteral("square.grid.2x2"),
            QRectF(rect()),
            m_current ? primary : Symbols::secondaryColor(palette()),
            BottomBarLooks::thumbSizeGlyph(m_size) * 1.2);
    }

private:
    ThumbSize m_size;
    bool m_current = false;
    double m_opacity = 1.0;
};

ThumbSizeSwitch::ThumbSizeSwitch(Browser &browser, QWidget *parent)
    : QWidget(parent)
    , m_browser(browser)
{
    setObjectName(QStringLiteral("thumbSizeSwitch"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    // button() and refresh index m_buttons by int(size), which holds only while kAllThumbSizes
    // lists the sizes in enum order starting at 0.
    for (ThumbSize size : kAllThumbSizes) {
        auto *button = new ThumbSizeButton(size, this);
        connect(button, &QAbstractButton::clicked, this, [this, size] {
            m_browser.setThumbSize(size);
        });
        layout->addWidget(button);
        m_buttons.append(button);
    }
    // The mode is watched too because the enabled state, tooltip and opacity all depend on it, not
    // only the marked size.
    connect(&m_browser, &Browser::thumbSizeChanged, this, &ThumbSizeSwitch::refresh);
    connect(&m_browser, &Browser::modeChanged, this, &ThumbSizeSwitch::refresh);
    refresh();
}

QAbstractButton *ThumbSizeSwitch::button(ThumbSize size) const
{
    return m_buttons.at(int(size));
}

void ThumbSizeSwitch::refresh()
{
    const ViewMode mode = m_browser.mode();
    setEnabled(BottomBarLooks::sizeSwitchEnabled(mode));
    tip(this, BottomBarLooks::sizeSwitchTooltip(mode));
    // The opacity is stored so the switch's own box and every button fade by the same amount.
    m_opacity = BottomBarLooks::sizeSwitchOpacity(mode);
    for (ThumbSize size : kAllThumbSizes)
        m_buttons.at(int(size))->setState(size == m_browser.thumbSize(), m_opacity);
    update();
}

void ThumbSizeSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    // The half-point inset puts the 1-point border on whole pixels instead of blurring it across
    // two.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(withAlpha(palette().color(QPalette::Mid), 0.7), 1));
    painter.setBrush(withAlpha(palette().color(QPalette::WindowText), 0.06));
    painter.drawRoundedRect(box, 7, 7);
}

// ---- SidebarBottomBar ----

SidebarBottomBar::SidebarBottomBar(Browser &browser, Defaults &defaults, const AppCommands &commands, QWidget *parent)
    : QWidget(parent)
    , m_browser(browser)
    , m_commands(commands)
    , m_star(new BarButton(this))
    , m_sizes(new ThumbSizeSwitch(browser, this))
    , m_review(new ReviewProgressButton(defaults, this))
    , m_info(new BarButton(this))
    , m_fullScreen(new BarButton(this))
{
    setObjectName(QStringLiteral("sidebarBottomBar"));
    // The bar's height is fixed; its buttons are 28 high, so they sit within it with room to
    // spare.
    setFixedHeight(44);
    m_star->setObjectName(QStringLiteral("favoriteStar"));
    m_info->setObjectName(QStringLiteral("infoButton"));
    m_fullScreen->setObjectName(QStringLiteral("fullScreenButton"));
    // The full-screen look does not depend on browser state, so it is set once here and refresh
    // never touches it.
    m_fullScreen->setLook(BottomBarLooks::fullScreen(CommandSet::keyHint(CommandId::windowFullScreen)));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(0);
    layout->addWidget(m_star);
    // Two expanding spacers keep the size switch midway between the star and the right-hand group
    // of switches.
    layout->addSpacerItem(new QSpacerItem(4, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(m_sizes);
    layout->addSpacerItem(new QSpacerItem(4, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(m_review);
    layout->addWidget(m_info);
    layout->addWidget(m_fullScreen);

    connect(m_star, &QAbstractButton::clicked, this, [this] {
        m_commands.run(CommandId::toggleFavorite);
    });
    connect(m_info, &QAbstractButton::clicked, this, [this] {
        // The button switches the panel only; the menu item and the I key also bring up the loupe.
        m_browser.panels().setShowInfo(!m_browser.panels().showInfo());
    });
    connect(m_fullScreen, &QAbstractButton::clicked, this, [this] {
        // The window's own full screen, not the full-screen photo viewer.
        m_commands.run(CommandId::windowFullScreen);
    });
    // These are the changes that can alter the star or the info button; the other controls refresh
    // themselves.
    connect(&m_browser, &Browser::folderChanged, this, &SidebarBottomBar::refresh);
    connect(&m_browser, &Browser::favoritesChanged, this, &SidebarBottomBar::refresh);
    connect(&m_browser, &Browser::modeChanged, this, &SidebarBottomBar::refresh);
    connect(&m_browser.panels(), &Panels::showInfoChanged, this, &SidebarBottomBar::refresh);
    refresh();
}

void SidebarBottomBar::refresh()
{
    const QString folder = m_browser.folder();
    // With no open folder the star is disabled and isFavorite is not asked about an empty path.
    m_star->setLook(BottomBarLooks::star(!folder.isEmpty(),
        !folder.isEmpty() && m_browser.isFavorite(folder),
        CommandSet::keyHint(CommandId::toggleFavorite)));
    // The button switches the panel only, but its tooltip names the I key, which opens it too.
    m_info->setLook(BottomBarLooks::info(
        m_browser.mode(), m_browser.panels().showInfo(), CommandSet::keyHint(CommandId::toggleInfo)));
}

void SidebarBottomBar::paintEvent(QPaintEvent *)
{
    // The divider along the top edge.
    QPainter painter(this);
    // A 1-point line across the full width, in window-text colour at 12 % alpha.
    painter.fillRect(QRect(0, 0, width(), 1), withAlpha(palette().color(QPalette::WindowText), 0.12));
}

} // namespace quorl
