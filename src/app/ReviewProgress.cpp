/*
 * Builds the status bar's review meter from two rows, an all-reviewed row (check mark and text)
 * and a partial row (count, bar, percentage), and refresh shows exactly one of them. refresh reads
 * the folder's photo count and ReviewMeter::progressOf, fills in the visible row, and keeps the
 * fill width for fillWidth. It also feeds the progress to the Watch, whose answer decides whether
 * a toast announces completion. The check mark is drawn in the palette's accent, so it is redrawn
 * on palette changes; text() reads back whichever row is shown.
 */
#include "app/ReviewProgress.h"

#include "browserstate/Browser.h"
#include "browserstate/Toasts.h"
#include "widgets/Looks.h"
#include "widgets/Symbols.h"
#include "widgets/TextTone.h"
#include "widgets/Tip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace quorl
{

namespace
{

// The track and the fill of the meter: two capsules, 110 × 4 points.
class MeterBar : public QWidget
{
public:
    explicit MeterBar(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("reviewBar"));
        // The width comes from ReviewMeter::kTrackWidth, so the full fill that refresh stores
        // matches the track exactly; a height of 4 with radius 2 makes both ends round.
        setFixedSize(int(ReviewMeter::kTrackWidth), 4);
    }

    // fill is a width in points from the left edge, as ReviewMeter::fillWidth gives it, not a
    // fraction; it is drawn as given.
    void setFill(double fill)
    {
        m_fill = fill;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        QColor track = palette().color(QPalette::WindowText);
        // The track is the window text at 15% opacity, so it follows light and dark palettes
        // without a colour of its own.
        track.setAlphaF(0.15);
        painter.setBrush(track);
        painter.drawRoundedRect(QRectF(rect()), 2, 2);
        // A zero fill draws no fill capsule at all, only the track.
        if (m_fill > 0) {
            // The fill in the accent as a mark that stands 3:1 apart from the bar around it and the track it
            // runs into.
            painter.setBrush(Looks::accentMark(palette(), {TextTones::over(track, palette().color(QPalette::Window))}));
            painter.drawRoundedRect(QRectF(0, 0, m_fill, height()), 2, 2);
        }
    }

private:
    double m_fill = 0;
};

} // namespace

ReviewProgress::ReviewProgress(Browser &browser, QWidget *parent)
    : QWidget(parent)
    , m_browser(browser)
    , m_allReviewed(new QWidget(this))
    , m_allText(new QLabel(m_allReviewed))
    , m_check(new QLabel(m_allReviewed))
    , m_partial(new QWidget(this))
    , m_count(new QLabel(m_partial))
    , m_bar(new MeterBar(m_partial))
    , m_percent(new QLabel(m_partial))
{
    setObjectName(QStringLiteral("reviewProgress"));
    tip(this, QString::fromUtf8(ReviewMeter::kTooltip));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto *all = new QHBoxLayout(m_allReviewed);
    all->setContentsMargins(0, 0, 0, 0);
    all->setSpacing(4);
    all->addWidget(m_check);
    all->addWidget(m_allText);

    auto *partial = new QHBoxLayout(m_partial);
    partial->setContentsMargins(0, 0, 0, 0);
    partial->setSpacing(8);
    partial->addWidget(m_count);
    partial->addWidget(m_bar);
    partial->addWidget(m_percent);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_allReviewed);
    layout->addWidget(m_partial);
}

void ReviewProgress::refresh(bool shown)
{
    if (!shown) {
        // It returns before touching the rows, so they keep their last text while the meter is
        // hidden.
        m_watch.update(std::nullopt, 0);
        return;
    }
    const int total = int(m_browser.allPhotos().size());
    const ReviewMeter::Progress progress = ReviewMeter::progressOf(m_browser);
    const int done = progress.done;
    // In a folder with no photos and nothing done, 0 equals 0, so the all-reviewed row shows.
    const bool all = done == total;
    m_allReviewed->setVisible(all);
    m_partial->setVisible(!all);
    if (all) {
        TextTones::paintText(m_allText, Looks::accentText);
        m_allText->setText(ReviewMeter::allReviewedText(total));
        // The check is redrawn on each showing because changeEvent skips it while the row is
        // hidden, and its size follows the label's font.
        renderCheck();
        m_fill = ReviewMeter::kTrackWidth;
    } else {
        // The count in the primary colour, the percentage in the bar's secondary one.
        TextTones::paintText(m_percent, TextTone::secondary);
        m_count->setText(ReviewMeter::countText(done, total));
        m_percent->setText(ReviewMeter::percentText(done, total));
        m_fill = ReviewMeter::fillWidth(done, total);
        // m_bar is declared a QWidget, but the constructor always makes it a MeterBar, so the cast
        // holds.
        static_cast<MeterBar *>(m_bar)->setFill(m_fill);
    }
    // When the watch reports the announcing change, a toast is shown for kAnnouncementSeconds; the
    // watch is updated on every visible refresh, whichever row shows.
    if (m_watch.update(progress, total))
        m_browser.toasts().show(ReviewMeter::announcement(total), ReviewMeter::kAnnouncementSeconds);
}

void ReviewProgress::renderCheck()
{
    // The check is sized to the text's line height, so it matches the label beside it.
    const int size = m_allText->fontMetrics().height();
    m_check->setPixmap(
        Symbols::icon(QStringLiteral("checkmark.circle.fill"), Looks::accentMark(palette()), size).pixmap(size, size));
}

void ReviewProgress::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Only a visible check is redrawn here; a hidden one is redrawn by refresh when the
    // all-reviewed row next shows.
    if (event->type() == QEvent::PaletteChange && m_allReviewed->isVisibleTo(this))
        renderCheck();
}

QString ReviewProgress::text() const
{
    // isVisibleTo(this) rather than isVisible, so the answer holds even while the meter or its
    // window is hidden.
    if (m_allReviewed->isVisibleTo(this))
        return m_allText->text();
    // Joins the two labels with a middle dot, for example the count text, then " · ", then the
    // percentage text.
    return m_count->text() + QStringLiteral(" \u00b7 ") + m_percent->text();
}

} // namespace quorl
