/*
 * Builds the loupe. A Stage widget paints the ground and the photo's shadow, and the overlays
 * (zoom badge, status chip, download capsule, clipping legend, nav buttons) sit on it as children
 * without a layout, positioned by place(). The divider and filmstrip follow the stage in a
 * vertical layout. Each browser, cloud or panel change runs follow(), which reads the current
 * photo, decides which overlays show and then calls place(). The event filter on the stage and
 * photo turns stage resizes into place() calls and takes double clicks and context menus. While
 * the current photo is cloud-only, a timer calls poll() until the file has arrived.
 */
#include "viewer/ui/LoupeView.h"

#include "appwidgets/PhotoMenu.h"
#include "browserstate/Browser.h"
#include "browserstate/CloudState.h"
#include "browserstate/Panels.h"
#include "browserstate/ZoomState.h"
#include "browsing/Navigation.h"
#include "files/CloudWatch.h"
#include "platform/CloudFiles.h"
#include "platform/PhotoFiles.h"
#include "shell/Shell.h"
#include "viewer/ui/ClippingLegend.h"
#include "viewer/ui/Filmstrip.h"
#include "viewer/ui/NavButtons.h"
#include "viewer/ui/PhotoImage.h"
#include "viewer/ui/ZoomBadge.h"
#include "viewer/ui/ZoomableImage.h"
#include "widgets/AccentTint.h"
#include "widgets/Badges.h"

#include <QContextMenuEvent>
#include <QFrame>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <qdrawutil.h>

#include <cmath>

namespace quorl
{

namespace
{

// The nav buttons span 16 to 56 points from the side edges, so they stay clear of the photo
// widget, which starts at kPhotoPadX.
constexpr int kMargin = 16;
constexpr int kPhotoPadX = 64;
constexpr int kPhotoPadY = 16;
constexpr qreal kChipFlagSize = 24;

// The window colour at 85 % opacity: the ground shared by the status chip and the download
// capsule.
QColor materialColour(const QPalette &palette)
{
    QColor ground = palette.color(QPalette::Window);
    ground.setAlphaF(0.85f);
    return ground;
}

void paintCapsule(QPainter &painter, const QRectF &rect, const QPalette &palette)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(materialColour(palette));
    // Corner radii of half the height round both ends fully.
    painter.drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);
}

// The photo area's ground: the page colour under the accent tint, and the photo's soft shadow (none while
// zoomed in).
class Stage : public QWidget
{
public:
    Stage(Browser &browser, QWidget *parent)
        : QWidget(parent)
        , m_browser(browser)
    {
        // paintEvent fills the whole rect itself, so Qt need not clear it first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    ZoomableImage *photo = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The page colour slightly darkened, then tinted.
        painter.fillRect(rect(), palette().color(QPalette::Window).darker(108));
        AccentTint::paint(&painter, QRectF(rect()), TintArea::photos, true);
        if (!photo || photo->isHidden() || m_browser.zoomState().zoom() > 1)
            return;
        // The image rect, translated by the photo widget's position into the stage's coordinates.
        const QRectF image = photo->photoImage()->imageRect().translated(photo->pos());
        if (image.isEmpty())
            return;
        // Drawn from one small tile for every photo size: a new size (a portrait after a landscape) never
        // fills a photo-sized pixmap on this thread, whose large fills wait for the painter's helper threads
        // while decodes keep every core busy.
        const qreal dpr = devicePixelRatioF();
        // m_tileDpr starts at 0, so the first paint builds the tile; later paints rebuild it only
        // when the pixel ratio changes.
        if (m_tileDpr != dpr) {
            m_tile = shadowTile(dpr);
            m_tileDpr = dpr;
        }
        // The shadow box grows the photo by 18 on each side and moves down by kShadowOffset. A 400
        // × 300 photo at (64, 16) gives a box from (46, 6) to (482, 342): 10 above the photo and
        // 26 below it.
        const QRect outer = QRectF(image.topLeft() - QPointF(kShadowRadius, kShadowRadius - kShadowOffset),
            image.size().toSize() + QSizeF(2 * kShadowRadius, 2 * kShadowRadius))
                                .toRect();
        // Only the ring around the photo is blended: the photo covers the rest.
        painter.setClipRegion(QRegion(rect()) - QRegion(image.toAlignedRect().adjusted(1, 1, -1, -1)));
        // qDrawBorderPixmap copies the tile's 20-point corners unscaled and stretches its edges
        // and middle over outer. The clip leaves out the photo shrunk by one pixel, so the shadow
        // also blends under the photo's outermost pixels.
        qDrawBorderPixmap(&painter, outer, QMargins(kTileEdge, kTileEdge, kTileEdge, kTileEdge), m_tile);
    }

private:
    static constexpr qreal kShadowRadius = 18;
    static constexpr qreal kShadowOffset = 8;
    // The tile's corners: the blur's reach outside the photo, and two pixels of its inside. Everything
    // between them is the same along each edge and is stretched.
    static constexpr int kTileEdge = int(kShadowRadius) + 2;

    // A blur of radius 18 drawn as nested rounded rectangles of falling strength, black at 25 % in all,
    // around a photo just large enough for the corners and a strip between them.
    static QPixmap shadowTile(qreal dpr)
    {
        // With kTileEdge at 20, the inner photo is 2·2 + 2 = 6 points and the tile 6 + 36 = 42
        // points, which is 84 pixels square at ratio 2.
        const qreal photo = 2 * (kTileEdge - kShadowRadius) + 2;
        const QSizeF outer(photo + 2 * kShadowRadius, photo + 2 * kShadowRadius);
        QPixmap out((outer * dpr).toSize());
        out.setDevicePixelRatio(dpr);
        out.fill(Qt::transparent);
        QPainter painter(&out);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF base(kShadowRadius, kShadowRadius, photo, photo);
        constexpr int kSteps = 9;
        // Nine rings, largest first, each black at alpha int(255 · 0.25 / 9 · 1.6) = 11. They
        // overlap, so the shade deepens towards the photo, where all nine stack.
        for (int i = kSteps; i >= 1; --i) {
            const qreal grow = kShadowRadius * i / kSteps;
            painter.setBrush(QColor(0, 0, 0, int(255 * 0.25 / kSteps * 1.6)));
            painter.drawRoundedRect(base.adjusted(-grow, -grow, grow, grow), grow, grow);
        }
        return out;
    }

    QPixmap m_tile;
    qreal m_tileDpr = 0;

    Browser &m_browser;
};

// Flag, "Pick"/"Rejected", stars and "RAW+JPG" on a capsule.
class StatusChip : public QWidget
{
public:
    StatusChip(Browser &browser, QWidget *parent)
        : QWidget(parent)
        , m_browser(browser)
    {
        // Transparent to the mouse, so double clicks and right clicks land on the stage or photo
        // below and reach the view's event filter.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

    // Read from the browser on every call. The flag word comes first and the pair label last,
    // which fontFor and isPairLabel rely on.
    QStringList texts() const
    {
        const QString photo = m_browser.current();
        QStringList out;
        const Flag flag = m_browser.flag(photo);
        if (flag != Flag::none)
            out.append(flagLabel(flag));
        if (m_browser.rating(photo) > 0)
            out.append(StarsView::text(m_browser.rating(photo)));
        if (!m_browser.companions().value(photo).isEmpty())
            out.append(LoupeView::pairLabel(photo));
        return out;
    }

    QSize sizeHint() const override
    {
        const QString photo = m_browser.current();
        const QSizeF flag = FlagBadge::sizeFor(m_browser.flag(photo), kChipFlagSize);
        // The width starts with 6 of left padding, 12 of right padding and the flag. A part adds
        // an 8 gap only once something precedes it: when the flag takes no width, width is 18, so
        // the first word gets no gap, matching paintEvent's x > 6 test.
        qreal width = 6 + 12 + flag.width();
        qreal height = std::max(flag.height(), 0.0);
        const QStringList parts = texts();
        for (int i = 0; i < parts.size(); ++i) {
            const QFontMetricsF metrics(fontFor(i, parts));
            width += (width > 18 ? 8 : 0) + metrics.horizontalAdvance(parts[i]);
            height = std::max(height, metrics.height());
        }
        // Adding 10 to the tallest item leaves 5 above and 5 below.
        return QSizeF(width, height + 10).toSize();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintCapsule(painter, QRectF(rect()), palette());
        const QString photo = m_browser.current();
        const Flag flag = m_browser.flag(photo);
        const QSizeF badge = FlagBadge::sizeFor(flag, kChipFlagSize);
        qreal x = 6;
        FlagBadge::paint(&painter, QPointF(x, (height() - badge.height()) / 2), flag, kChipFlagSize);
        x += badge.width();
        const QStringList parts = texts();
        for (int i = 0; i < parts.size(); ++i) {
            const QFont font = fontFor(i, parts);
            const QFontMetricsF metrics(font);
            if (x > 6)
                x += 8;
            painter.setFont(font);
            QColor colour = palette().color(QPalette::WindowText);
            if (isPairLabel(i, parts))
                colour.setAlphaF(0.6f);
            painter.setPen(colour);
            // A baseline at (height + ascent − descent) / 2 centres the text's ascent-to-descent
            // box vertically.
            painter.drawText(QPointF(x, (height() + metrics.ascent() - metrics.descent()) / 2), parts[i]);
            x += metrics.horizontalAdvance(parts[i]);
        }
    }

private:
    bool isPairLabel(int i, const QStringList &parts) const
    {
        // Only the last part can be the pair label, and only while the photo has companions.
        return i == parts.size() - 1 && !m_browser.companions().value(m_browser.current()).isEmpty();
    }

    QFont fontFor(int i, const QStringList &parts) const
    {
        if (isPairLabel(i, parts))
            return badgeFont(10, QFont::Bold); // caption, bold
        // The first part is the flag word only when a flag is set; otherwise it is the stars (the
        // pair label is caught above).
        const bool flagWord = i == 0 && m_browser.flag(m_browser.current()) != Flag::none;
        return badgeFont(12, flagWord ? QFont::DemiBold : QFont::Normal); // callout
    }

    Browser &m_browser;
};

// "Downloading from …" with a small spinner, on a capsule, in the middle of the photo area.
class DownloadCapsule : public QWidget
{
public:
    explicit DownloadCapsule(QWidget *parent)
        : QWidget(parent)
        , m_spin(new QVariantAnimation(this))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        // One turn every 900 ms, looping without end; showEvent and hideEvent run it only while
        // the capsule is shown.
        m_spin->setStartValue(0.0);
        m_spin->setEndValue(360.0);
        m_spin->setDuration(900);
        m_spin->setLoopCount(-1);
        connect(m_spin, &QVariantAnimation::valueChanged, this, [this] {
            update();
        });
    }

    QString text;

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(badgeFont(12, QFont::Medium));
        // 14 padding, 16 spinner, 8 gap, the text and 14 padding. The height is the taller of
        // spinner and text, plus 8 above and 8 below.
        return QSizeF(14 + 16 + 8 + metrics.horizontalAdvance(text) + 14, std::max(16.0, metrics.height()) + 16)
            .toSize();
    }

protected:
    void showEvent(QShowEvent *) override { m_spin->start(); }

    void hideEvent(QHideEvent *) override { m_spin->stop(); }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintCapsule(painter, QRectF(rect()), palette());
        const QRectF spinner(14, (height() - 16) / 2.0, 16, 16);
        QPen pen(palette().color(QPalette::WindowText), 2, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        // Qt counts angles in sixteenths of a degree, counter-clockwise, so the negated value
        // turns the 270° arc clockwise.
        painter.drawArc(spinner.adjusted(1, 1, -1, -1), int(-m_spin->currentValue().toDouble() * 16), 270 * 16);
        const QFont font = badgeFont(12, QFont::Medium);
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.drawText(QPointF(spinner.right() + 8, (height() + metrics.ascent() - metrics.descent()) / 2), text);
    }

private:
    QVariantAnimation *m_spin;
};

} // namespace

// Members are initialised in declaration order, so m_stage exists before the overlays parented to
// it. Only the divider and filmstrip join the layout; place() positions the overlays.
LoupeView::LoupeView(const PhotoViewParts &parts, Shell &shell, CloudWatch &cloud, QWidget *parent)
    : QWidget(parent)
    , m_parts(parts)
    , m_shell(shell)
    , m_cloud(cloud)
    , m_browser(parts.browser)
    , m_stage(new Stage(parts.browser, this))
    , m_photo(new ZoomableImage(parts.browser, parts.sources, ZoomSurface::loupe, m_stage))
    , m_badge(new ZoomBadge(parts.browser, m_stage))
    , m_chip(new StatusChip(parts.browser, m_stage))
    , m_capsule(new DownloadCapsule(m_stage))
    , m_legend(new ClippingLegend(m_stage))
    , m_previous(new NavButton(Chevron::left, QStringLiteral("Previous (\u2190)"), m_stage))
    , m_next(new NavButton(Chevron::right, QStringLiteral("Next (\u2192)"), m_stage))
    , m_divider(new QFrame(this))
    , m_filmstrip(new Filmstrip(parts, this))
    , m_poll(new QTimer(this))
{
    setObjectName(QStringLiteral("loupe"));
    setAccessibleName(QStringLiteral("Loupe"));
    // The stage needs the photo widget to draw the shadow around its image.
    static_cast<Stage *>(m_stage)->photo = m_photo;
    static_cast<QFrame *>(m_divider)->setFrameShape(QFrame::HLine);
    static_cast<QFrame *>(m_divider)->setFrameShadow(QFrame::Plain);
    m_divider->setFixedHeight(1);
    m_divider->setForegroundRole(QPalette::Mid);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Stretch 1 gives the stage all the height the divider and filmstrip leave.
    column->addWidget(m_stage, 1);
    column->addWidget(m_divider);
    column->addWidget(m_filmstrip);

    connect(m_previous, &QAbstractButton::clicked, this, [this] {
        m_parts.navigation.previous();
    });
    connect(m_next, &QAbstractButton::clicked, this, [this] {
        m_parts.navigation.next();
    });
    // Double clicks and context clicks anywhere on the photo's area, also on its padding.
    m_stage->installEventFilter(this);
    m_photo->installEventFilter(this);
    // The shadow follows the image's rect, so the stage repaints whenever the image changes.
    connect(m_photo->photoImage(), &PhotoImage::imageChanged, m_stage, qOverload<>(&QWidget::update));

    m_poll->setInterval(kPollMs);
    connect(m_poll, &QTimer::timeout, this, &LoupeView::poll);

    // follow re-reads everything, so one slot serves each of these signals.
    for (auto signal : {&Browser::photosChanged,
             &Browser::selectionChanged,
             &Browser::flagsChanged,
             &Browser::ratingsChanged,
             &Browser::companionsChanged,
             &Browser::folderChanged})
        connect(&m_browser, signal, this, &LoupeView::follow);
    connect(&m_browser.cloud(), &CloudState::cloudOnlyChanged, this, &LoupeView::follow);
    connect(&m_browser.panels(), &Panels::showClippingChanged, this, &LoupeView::follow);
    connect(&m_browser.panels(), &Panels::showFilmstripChanged, this, &LoupeView::follow);
    // A zoom change only repaints the stage, whose shadow depends on the zoom.
    connect(&m_browser.zoomState(), &ZoomState::zoomChanged, m_stage, qOverload<>(&QWidget::update));
    // Runs once so the view matches the browser before any signal arrives.
    follow();
}

QString LoupeView::pairLabel(const QString &photo)
{
    QString extension = PhotoName(photo).upperExtension();
    // Only "JPEG" is shortened; any other extension is used as upperExtension returns it, giving
    // "RAW+HEIC" for a HEIC file.
    if (extension == QLatin1String("JPEG"))
        extension = QStringLiteral("JPG");
    return QStringLiteral("RAW+") + extension;
}

QStringList LoupeView::chipTexts() const
{
    // m_chip is created as a StatusChip in the constructor.
    return static_cast<StatusChip *>(m_chip)->texts();
}

bool LoupeView::isChipShown() const
{
    return !m_chip->isHidden();
}

QString LoupeView::downloadText() const
{
    // Empty while the capsule is hidden, even though its text keeps the last value.
    return m_capsule->isHidden() ? QString() : static_cast<DownloadCapsule *>(m_capsule)->text;
}

bool LoupeView::isPolling() const
{
    return m_poll->isActive();
}

void LoupeView::follow()
{
    const QString photo = m_browser.current();
    const bool has = !photo.isEmpty();
    m_photo->setPhoto(photo);
    // With no current photo the photo, badge, chip, legend and capsule are all hidden; the nav
    // buttons stay.
    m_photo->setVisible(has);
    m_badge->setVisible(has && ZoomBadge::isShown(m_browser.zoomState().zoom()));

    // The chip shows exactly when texts() would be non-empty: a flag, a rating above 0 or
    // companions.
    const bool chip = has
        && (m_browser.flag(photo) != Flag::none || m_browser.rating(photo) > 0
            || !m_browser.companions().value(photo).isEmpty());
    m_chip->setVisible(chip);
    m_chip->update();
    m_legend->setVisible(has && m_browser.panels().showClipping());

    const bool downloading = has && m_browser.cloud().cloudOnly().contains(photo);
    auto *capsule = static_cast<DownloadCapsule *>(m_capsule);
    if (downloading) {
        const QString folder = m_browser.folder();
        // An empty folder, or a folder whose provider can't be named, gives "Downloading from the
        // cloud…".
        const QString provider = folder.isEmpty() ? QString() : CloudFiles::provider(folder).value_or(QString());
        capsule->text = QStringLiteral("Downloading from ")
            + (provider.isEmpty() ? QStringLiteral("the cloud") : provider) + QStringLiteral("\u2026");
        capsule->update();
    }
    m_capsule->setVisible(downloading);
    // The poll lives as long as the capsule is shown for one photo.
    if (!downloading) {
        m_poll->stop();
        // Clearing the watched photo lets the poll restart should the same photo become cloud-only
        // again.
        m_polled.clear();
    } else if (m_polled != photo) {
        m_polled = photo;
        m_poll->start();
    }

    const bool strip = m_browser.panels().showFilmstrip();
    m_divider->setVisible(strip);
    m_filmstrip->setVisible(strip);
    place();
}

void LoupeView::poll()
{
    // One lstat: the poll watches the shown file only and never starts a download itself.
    if (CloudFiles::isCloudOnly(m_polled))
        return;
    // While the file is still cloud-only, the timer keeps running. Otherwise the poll is stopped
    // and cleared before refreshCloudStates, so if follow runs again and still finds the photo
    // cloud-only, polling starts afresh.
    m_poll->stop();
    m_polled.clear();
    m_cloud.refreshCloudStates();
}

void LoupeView::place()
{
    // The overlays are stage children without a layout, so they are placed here in stage
    // coordinates and placed again on each stage resize.
    const QRect area = m_stage->rect();
    m_photo->setGeometry(area.adjusted(kPhotoPadX, kPhotoPadY, -kPhotoPadX, -kPhotoPadY));
    m_badge->adjustSize();
    // right() + 1 is the width: on an 800 × 600 stage, a 60 × 24 badge lands at (724, 560).
    m_badge->move(area.right() + 1 - kMargin - m_badge->width(), area.bottom() + 1 - kMargin - m_badge->height());
    m_chip->resize(m_chip->sizeHint());
    m_chip->move(kMargin, kMargin);
    m_capsule->resize(m_capsule->sizeHint());
    m_capsule->move(area.center() - QPoint(m_capsule->width() / 2, m_capsule->height() / 2));
    m_legend->resize(m_legend->sizeHint());
    m_legend->move((area.width() - m_legend->width()) / 2, kMargin);
    m_previous->move(kMargin, (area.height() - m_previous->height()) / 2);
    m_next->move(area.right() + 1 - kMargin - m_next->width(), (area.height() - m_next->height()) / 2);
    // Raised in this order, so the overlays paint above the photo with the nav buttons on top.
    for (QWidget *w : {m_chip,
             m_capsule,
             static_cast<QWidget *>(m_legend),
             static_cast<QWidget *>(m_badge),
             static_cast<QWidget *>(m_previous),
             static_cast<QWidget *>(m_next)})
        w->raise();
    // Repaints so the shadow follows the photo widget's new geometry.
    m_stage->update();
}

bool LoupeView::eventFilter(QObject *watched, QEvent *event)
{
    // The resize is not consumed; it still falls through to the checks below.
    if (watched == m_stage && event->type() == QEvent::Resize)
        place();
    // Double clicks and context menus on the stage or photo are consumed only while there is a
    // current photo; with none they pass on.
    if (event->type() == QEvent::MouseButtonDblClick && !m_browser.current().isEmpty()) {
        m_shell.showFullScreen();
        return true;
    }
    if (event->type() == QEvent::ContextMenu && !m_browser.current().isEmpty()) {
        PhotoMenu::show(
            m_parts.commands, m_browser.current(), static_cast<QContextMenuEvent *>(event)->globalPos(), false, this);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quorl
