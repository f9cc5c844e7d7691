/*
 * Draws a horizontal, scrollable row of fixed-size cells, one per browser photo, and keeps the
 * photo at the filmstrip anchor centred. Browser signals drive relayout, scrolls and repaints.
 * Scrolls are eased by a QVariantAnimation that writes the horizontal scroll bar. Each settled
 * scroll position decides which photos ThumbnailBand keeps thumbnails for, and its imageChanged
 * repaints the viewport. Cell geometry is plain arithmetic on index and scroll value, shared by
 * cellRect, indexAt, painting and the thumbnail band. While shown, the strip reports its
 * window-relative frame to ZoomState, again on moves of itself or of an ancestor below the window,
 * and clears it on hide and destruction.
 */
#include "viewer/ui/Filmstrip.h"

#include "appwidgets/PhotoMenu.h"
#include "browserstate/Browser.h"
#include "browserstate/CompareState.h"
#include "browserstate/ZoomState.h"
#include "browsing/Navigation.h"
#include "commands/KeyHints.h"
#include "viewer/Comparison.h"
#include "viewer/ThumbnailLoader.h"
#include "viewer/ui/EaseOut.h"
#include "viewer/ui/ThumbnailBand.h"
#include "viewer/ui/ThumbnailImage.h"
#include "widgets/Badges.h"
#include "widgets/Looks.h"
#include "widgets/Tip.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVariantAnimation>

#include <cmath>

namespace quorl
{

namespace
{

// A selection change scrolls over 150 ms and an anchor move alone over 120 ms; resize and show
// pass 0, which jumps.
constexpr int kSelectionScrollMs = 150;
constexpr int kAnchorScrollMs = 120;
// Shared by the badge painting and the tooltip area, so the tip's rectangle matches the drawn
// badge.
constexpr qreal kFlagSize = 14;
// Used both for the band's scaled shape and when painting, so the two agree.
constexpr qreal kCornerRadius = 5;

} // namespace

Filmstrip::Filmstrip(const PhotoViewParts &parts, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_parts(parts)
    , m_browser(parts.browser)
    , m_band(new ThumbnailBand(parts.sources.thumbnails, this))
    , m_scroll(new QVariantAnimation(this))
{
    // One thumbnail arriving repaints the whole viewport, not only its cell.
    connect(m_band, &ThumbnailBand::imageChanged, viewport(), qOverload<>(&QWidget::update));
    // Before anything asks for this widget's accessible interface, which is made once and kept.
    GridAccessible::installFactory();
    setObjectName(QStringLiteral("filmstrip"));
    setAccessibleName(QStringLiteral("Filmstrip"));
    setFixedHeight(kHeight);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
    m_scroll->setEasingCurve(easeOutCurve());
    // Each animation step sets the scroll bar, which reaches scrollContentsBy; that skips
    // thumbnail updates while the animation runs.
    connect(m_scroll, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        horizontalScrollBar()->setValue(value.toInt());
    });
    // The cells where a scroll ends are asked for when it starts; once it ended, again for where it is.
    connect(m_scroll, &QVariantAnimation::finished, this, &Filmstrip::updateThumbnails);

    auto repaint = [this] {
        viewport()->update();
    };
    // Relayout runs before updateThumbnails so the scroll value is first clamped into the range
    // for the new photo count.
    connect(&m_browser, &Browser::photosChanged, this, [this] {
        relayout();
        updateThumbnails();
        viewport()->update();
        recheckTipAreas(viewport());
        // A screen reader holds no index into the old list.
        if (!QAccessible::isActive())
            return;
        // The interface is made once and cached, so it must be told the list changed; the cast
        // yields null for any other interface type.
        if (auto *list = dynamic_cast<GridAccessible *>(QAccessible::queryAccessibleInterface(this)))
            list->photosChanged();
        QAccessibleEvent reorder(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reorder);
    });
    // The anchor is moved back to the selection before scrolling, so a later resize re-centres the
    // selected photo.
    connect(&m_browser, &Browser::selectionChanged, this, [this] {
        m_browser.setFilmstripAnchor(m_browser.selection());
        scrollToIndex(m_browser.selection(), kSelectionScrollMs);
    });
    connect(&m_browser, &Browser::filmstripAnchorChanged, this, [this] {
        scrollToIndex(m_browser.filmstripAnchor(), kAnchorScrollMs);
    });
    // selectionChanged also drives the scroll above; this connection only repaints the rings and
    // opacities.
    for (auto signal :
        {&Browser::flagsChanged, &Browser::ratingsChanged, &Browser::modeChanged, &Browser::selectionChanged})
        connect(&m_browser, signal, this, repaint);
    // A new candidate changes opacities and, in compare mode, the dashed ring.
    connect(&m_browser.compare(), &CompareState::candidateURLChanged, this, repaint);
    // A changed revision gives a cell a new ThumbnailBand::Cell, so the band is asked again.
    connect(&m_browser, &Browser::revisionsChanged, this, &Filmstrip::updateThumbnails);
    // A cell's flag badge names the flag.
    tipAreas(viewport(), [this](const QPoint &pos) -> TipSpot {
        const std::optional<int> index = indexAt(pos);
        if (!index)
            return {};
        const Flag flag = m_browser.flag(m_browser.photos().at(*index));
        // The badge sits 2 px inside the cell's top left, the same offset paintEvent uses.
        const QRectF badge(cellRect(*index).topLeft() + QPointF(2, 2), FlagBadge::sizeFor(flag, kFlagSize));
        if (!badge.contains(pos))
            return {};
        return {FlagBadge::toolTip(flag, CommandSet::flagKeyHint(flag)), badge.toAlignedRect()};
    });
    relayout();
}

Filmstrip::~Filmstrip()
{
    m_browser.zoomState().setFilmstripFrame({});
}

QRect Filmstrip::cellRect(int index) const
{
    // For example, index 2 at scroll 0 starts at 16 + 2 × 96 = 208; at the fixed height of 86 the
    // cell's top is (86 − 58) / 2 = 14.
    const int x = kPadX + index * (kCellWidth + kSpacing) - horizontalScrollBar()->value();
    return {x, (viewport()->height() - kCellHeight) / 2, kCellWidth, kCellHeight};
}

// The photo menu of the cell under the pointer, which need not be the current photo.
void Filmstrip::contextMenuEvent(QContextMenuEvent *event)
{
    const std::optional<int> index = indexAt(event->pos());
    // Ignored, so the event can go on to the parent when no cell is under the pointer.
    if (!index) {
        event->ignore();
        return;
    }
    PhotoMenu::show(m_parts.commands, m_browser.photos().at(*index), event->globalPos(), false, this);
}

std::optional<int> Filmstrip::indexAt(QPoint point) const
{
    const int x = point.x() + horizontalScrollBar()->value() - kPadX;
    // Needed because integer division truncates toward zero: points up to one stride left of the
    // first cell would otherwise map to index 0.
    if (x < 0)
        return std::nullopt;
    const int index = x / (kCellWidth + kSpacing);
    // The contains test rejects the 8 px gaps and points above or below a cell: at scroll 0, x =
    // 110 gives index 0, but cell 0 spans 16 to 103, so the result is none.
    if (index >= m_browser.photos().size() || !cellRect(index).contains(point))
        return std::nullopt;
    return index;
}

qreal Filmstrip::opacityOf(int index) const
{
    const QString &photo = m_browser.photos().at(index);
    // A reject is dimmed even when it is the selection or the candidate.
    if (m_browser.flag(photo) == Flag::reject)
        return kRejectedOpacity;
    // The candidate is drawn at full opacity in every mode, though its ring shows only in compare
    // mode.
    if (index == m_browser.selection() || photo == m_browser.compare().candidate())
        return 1;
    return kOtherOpacity;
}

bool Filmstrip::hasCurrentRing(int index) const
{
    return index == m_browser.selection();
}

bool Filmstrip::hasCandidateRing(int index) const
{
    return m_browser.mode() == ViewMode::compare && m_browser.photos().at(index) == m_browser.compare().candidate();
}

const ThumbnailImage *Filmstrip::thumbnail(const QString &photo) const
{
    return m_band->image(photo);
}

QStringList Filmstrip::photosWithThumbnails() const
{
    return m_band->photos();
}

int Filmstrip::centredIndex() const
{
    // While a scroll runs, the answer is based on where it will end, not on the current scroll bar
    // value.
    const int value = m_scroll->state() == QAbstractAnimation::Running ? m_scroll->endValue().toInt()
                                                                       : horizontalScrollBar()->value();
    const double centre = value + viewport()->width() / 2.0 - kPadX - kCellWidth / 2.0;
    // With value 0 and width 600: centre = 300 − 16 − 44 = 240, and 240 / 96 = 2.5, which lround
    // rounds to 3.
    return int(std::lround(centre / (kCellWidth + kSpacing)));
}

bool Filmstrip::isScrolling() const
{
    return m_scroll->state() == QAbstractAnimation::Running;
}

void Filmstrip::relayout()
{
    const int n = int(m_browser.photos().size());
    const int content = n == 0 ? 0 : 2 * kPadX + n * kCellWidth + (n - 1) * kSpacing;
    // Room to centre the first and the last cell too.
    const int slack = std::max(0, viewport()->width() / 2 - kPadX - kCellWidth / 2);
    QScrollBar *bar = horizontalScrollBar();
    bar->setRange(-slack, std::max(-slack, content - viewport()->width() + slack));
    bar->setPageStep(viewport()->width());
    // Wheel and arrow steps move one cell stride.
    bar->setSingleStep(kCellWidth + kSpacing);
}

void Filmstrip::scrollToIndex(int index, int durationMs)
{
    // Also covers −1 when nothing is selected; the scroll position stays.
    if (index < 0 || index >= m_browser.photos().size())
        return;
    // Refreshes the range for the current count and width before clamping the target.
    relayout();
    QScrollBar *bar = horizontalScrollBar();
    const int centre = kPadX + index * (kCellWidth + kSpacing) + kCellWidth / 2;
    const int offset = std::clamp(centre - viewport()->width() / 2, bar->minimum(), bar->maximum());
    // Stopped first so a new scroll starts from where the bar is now, not from a stale end value.
    m_scroll->stop();
    // Hidden or zero-length scrolls jump, and so does a target already reached; the thumbnails are
    // then computed for the final position.
    if (durationMs <= 0 || !isVisible() || offset == bar->value()) {
        bar->setValue(offset);
        updateThumbnails();
        return;
    }
    m_scroll->setDuration(durationMs);
    m_scroll->setStartValue(bar->value());
    m_scroll->setEndValue(offset);
    m_scroll->start();
    // Called after start() so the animation is Running and updateThumbnails reads its end value.
    updateThumbnails();
}

void Filmstrip::updateThumbnails()
{
    const QStringList &photos = m_browser.photos();
    if (!isVisible() || photos.isEmpty()) {
        // Clearing the band drops every request while the strip is hidden or the list is empty.
        m_band->clear();
        return;
    }
    // The cells on screen first, then one screen to either side; the rest keep no request.
    const int value = m_scroll->state() == QAbstractAnimation::Running ? m_scroll->endValue().toInt()
                                                                       : horizontalScrollBar()->value();
    const int stride = kCellWidth + kSpacing;
    const int width = viewport()->width();
    // The value can be negative inside the slack; truncation and the max(0) keep first at 0. For
    // example, value −240 at width 600 gives first 0, last min(n − 1, 3) and band 7.
    const int first = std::max(0, (value - kPadX) / stride);
    const int last = std::min(int(photos.size()) - 1, (value + width - kPadX) / stride);
    const int band = width / stride + 1;
    auto cell = [&](int i) {
        return ThumbnailBand::Cell{photos.at(i), m_browser.revision(photos.at(i))};
    };
    std::vector<ThumbnailBand::Cell> onScreen;
    std::vector<ThumbnailBand::Cell> nearby;
    for (int i = first; i <= last; ++i)
        onScreen.push_back(cell(i));
    // Nearby cells alternate right then left by distance, so the closest come first in the list.
    for (int k = 1; k <= band; ++k) {
        if (last + k < photos.size())
            nearby.push_back(cell(last + k));
        if (first - k >= 0)
            nearby.push_back(cell(first - k));
    }
    // Every cell has the same size: the thumbnails near the strip's view are scaled for it before they come on.
    m_band->setShape({QSizeF(kCellWidth, kCellHeight),
        ThumbnailImage::ContentMode::fill,
        kCornerRadius,
        viewport()->devicePixelRatioF()});
    m_band->update(onScreen, nearby, kThumbnailPixels);
}

void Filmstrip::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const QStringList &photos = m_browser.photos();
    // The rings in the accent as a mark that stands 3:1 apart from the strip's ground (its window colour) around
    // them.
    const QColor mark = Looks::accentMark(viewport()->palette());
    const int stride = kCellWidth + kSpacing;
    const int value = horizontalScrollBar()->value();
    const QRect area = event->rect();
    // The ±3 keeps the cells whose ring, drawn up to 3 px outside the cell, reaches into the dirty
    // rectangle.
    const int first = std::max(0, (value + area.left() - kPadX - 3) / stride);
    const int last = std::min(int(photos.size()) - 1, (value + area.right() - kPadX + 3) / stride);
    for (int i = first; i <= last; ++i) {
        const QString &photo = photos.at(i);
        const QRectF cell = cellRect(i);
        // Save and restore limit the opacity to the image; the rings and badges after it are drawn
        // opaque.
        painter.save();
        painter.setOpacity(opacityOf(i));
        if (const ThumbnailImage *image = m_band->image(photo))
            image->paint(&painter, cell, ThumbnailImage::ContentMode::fill, kCornerRadius);
        painter.restore();
        // The rings and badges stay at full strength whatever dims the photo (a reject's fading): the current
        // photo's mark reads the same for every flag.
        const QRectF ring = cell.adjusted(-3, -3, 3, 3).adjusted(1, 1, -1, -1);
        if (hasCurrentRing(i)) {
            painter.setPen(QPen(mark, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(ring, 6, 6);
        }
        if (hasCandidateRing(i)) {
            // Flat caps: square ones reach a pen width past each dash and fill the gaps.
            QPen dashed(mark, 2, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
            dashed.setDashPattern({2, 1}); // 4 on, 2 off at a width of 2
            painter.setPen(dashed);
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(ring, 6, 6);
        }
        FlagBadge::paint(&painter, cell.topLeft() + QPointF(2, 2), m_browser.flag(photo), kFlagSize);
        const int rating = m_browser.rating(photo);
        // Photos with no rating get no stars text.
        if (rating > 0) {
            QFont font = badgeFont(8.5, QFont::Normal);
            font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
            painter.setFont(font);
            const QPointF base(cell.left() + 4, cell.bottom() - 3);
            const QString stars = StarsView::text(rating);
            // A dark copy drawn half a pixel lower, under the white text, serves as a shadow.
            painter.setPen(QColor(0, 0, 0, 217));
            painter.drawText(base + QPointF(0, 0.5), stars);
            painter.setPen(Qt::white);
            painter.drawText(base, stars);
        }
    }
}

void Filmstrip::resizeEvent(QResizeEvent *event)
{
    // The base call comes first so the viewport has its new size before relayout reads it.
    QAbstractScrollArea::resizeEvent(event);
    relayout();
    // A resize jumps the anchor back to the centre without animating.
    scrollToIndex(m_browser.filmstripAnchor(), 0);
    reportFrame();
}

void Filmstrip::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    // Re-run on every show, because the ancestors may differ from the last time.
    watchAncestors();
    m_browser.setFilmstripAnchor(m_browser.selection());
    scrollToIndex(m_browser.selection(), 0);
    // Needed even when scrollToIndex returns early for an invalid selection.
    updateThumbnails();
    reportFrame();
}

void Filmstrip::hideEvent(QHideEvent *event)
{
    QAbstractScrollArea::hideEvent(event);
    // Stopping the animation and clearing the band cancel work for a strip that cannot be seen.
    m_scroll->stop();
    m_band->clear();
    m_browser.zoomState().setFilmstripFrame({});
}

void Filmstrip::moveEvent(QMoveEvent *event)
{
    QAbstractScrollArea::moveEvent(event);
    reportFrame();
}

void Filmstrip::watchAncestors()
{
    // Old filters are removed first, so repeated shows never install a filter twice on the same
    // ancestor.
    for (QObject *w : std::as_const(m_watched))
        w->removeEventFilter(this);
    m_watched.clear();
    // The walk stops before the window, since moving the window does not change the frame in
    // window coordinates.
    for (QWidget *w = parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        w->installEventFilter(this);
        m_watched.append(w);
        // Removing the destroyed ancestor keeps the next cleanup from touching a deleted object.
        connect(w, &QObject::destroyed, this, [this, w] {
            m_watched.removeAll(w);
        });
    }
}

bool Filmstrip::eventFilter(QObject *watched, QEvent *event)
{
    // The filter only watches moves; it never consumes an event.
    if (event->type() == QEvent::Move)
        reportFrame();
    return QAbstractScrollArea::eventFilter(watched, event);
}

void Filmstrip::reportFrame()
{
    if (!isVisible() || !window())
        return;
    // The frame is given in the window's coordinates.
    m_browser.zoomState().setFilmstripFrame(QRectF(mapTo(window(), QPoint(0, 0)), QSizeF(size())));
}

void Filmstrip::scrollContentsBy(int dx, int dy)
{
    Q_UNUSED(dy);
    // Only horizontal scrolling exists; the viewport shifts its pixels and repaints the exposed
    // strip.
    viewport()->scroll(dx, 0);
    // A running animation already asked for its end position's cells.
    if (m_scroll->state() != QAbstractAnimation::Running)
        updateThumbnails();
}

void Filmstrip::mousePressEvent(QMouseEvent *event)
{
    // Other buttons go to the base class, so right clicks can still become context menus.
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    if (const std::optional<int> index = indexAt(event->position().toPoint()))
        pressCell(*index);
}

void Filmstrip::pressCell(int index)
{
    // Rechecked because callers through PhotoCells may pass any index.
    if (index < 0 || index >= m_browser.photos().size())
        return;
    if (m_browser.mode() == ViewMode::compare)
        m_parts.comparison.setCandidate(m_browser.photos().at(index));
    else
        m_parts.navigation.selectOnly(index);
}

} // namespace quorl
