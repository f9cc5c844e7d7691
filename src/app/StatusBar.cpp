/*
 * Lays out the status bar's labels and the review meter and keeps them in step with the browser.
 * Each browser, panel or review-setting change only starts a zero-interval single-shot timer.
 * refresh then runs once on the next event-loop turn, however many signals came, asks
 * StatusLine::of for the whole line, and shows or hides each label from it. Text tones are applied
 * at construction and again on palette changes, and paintEvent draws the background and a faint
 * top rule.
 */
#include "app/StatusBar.h"

#include "app/ReviewProgress.h"
#include "browserstate/Browser.h"
#include "browserstate/Panels.h"
#include "browserstate/ReviewMeter.h"
#include "chrome/Prefs.h"
#include "platform/Defaults.h"
#include "widgets/ElidedLabel.h"
#include "widgets/Looks.h"
#include "widgets/StatusBrand.h"
#include "widgets/TextTone.h"
#include "windowtexts/StatusLine.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace quorl
{

StatusBar::StatusBar(Browser &browser, QWidget *parent)
    : QWidget(parent)
    , m_browser(browser)
    , m_pending(new QTimer(this))
    , m_selection(new QLabel(this))
    , m_position(new QLabel(this))
    , m_fileName(new ElidedLabel(Qt::ElideMiddle, this))
    , m_counts(new QLabel(this))
    , m_meter(new ReviewProgress(browser, this))
    , m_hint(new ElidedLabel(Qt::ElideRight, this))
    , m_divider(new StatusDivider(this))
    , m_brand(new StatusBrand(this))
{
    setObjectName(QStringLiteral("statusBar"));
    setFixedHeight(26);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont caption = font();
    // The bar's font is 85% of the inherited size (13 pt becomes 11.05 pt), and it is set on the
    // bar so every child label inherits it.
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    setFont(caption);
    // These labels use plain text, so text with angle brackets or ampersands shows exactly as
    // written.
    for (QLabel *label : {m_selection, m_position, m_counts})
        label->setTextFormat(Qt::PlainText);
    // The hint gives up its room first, down to nothing; the file name is cut next.
    m_hint->setYieldsRoom(true);
    applyPalettes();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 0, 14, 0);
    layout->setSpacing(14);
    layout->addWidget(m_selection);
    layout->addWidget(m_position);
    layout->addWidget(m_fileName);
    layout->addWidget(m_counts);
    // The flexible space: at least 12 points, and whatever the hint leaves (the hint's text sits right).
    layout->addSpacerItem(new QSpacerItem(12, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    layout->addWidget(m_meter);
    layout->addWidget(m_hint);
    layout->addWidget(m_divider);
    layout->addWidget(m_brand);

    // Restarting a running single-shot timer does not queue a second timeout, so a burst of
    // signals yields one refresh.
    m_pending->setSingleShot(true);
    m_pending->setInterval(0);
    connect(m_pending, &QTimer::timeout, this, &StatusBar::refresh);
    for (auto signal : {&Browser::folderChanged,
             &Browser::allPhotosChanged,
             &Browser::photosChanged,
             &Browser::flagsChanged,
             &Browser::ratingsChanged,
             &Browser::selectionChanged,
             &Browser::pickedChanged,
             &Browser::modeChanged})
        connect(&m_browser, signal, this, &StatusBar::scheduleRefresh);
    connect(&m_browser.panels(), &Panels::showInfoChanged, this, &StatusBar::scheduleRefresh);
    connect(&m_browser.defaults(), &Defaults::changed, this, [this](const QString &key) {
        // Only the review-progress key matters here; other settings changes do not refresh the
        // bar.
        if (Prefs::kShowReviewProgress.matches(key))
            scheduleRefresh();
    });
    // The first refresh runs at once, so the bar is filled in before any signal arrives.
    refresh();
}

void StatusBar::scheduleRefresh()
{
    m_pending->start();
}

void StatusBar::refresh()
{
    // It is stopped so that a direct call cancels any pending refresh that would only repeat the
    // work.
    m_pending->stop();
    const StatusLine line = StatusLine::of(m_browser, ReviewMeter::isShown(m_browser.defaults()));
    m_selection->setVisible(line.lead == StatusLine::Lead::selection);
    m_selection->setText(line.selection);
    m_position->setVisible(line.lead == StatusLine::Lead::position);
    m_position->setText(line.position);
    // The file name belongs to the position lead; with the selection lead, neither the position
    // nor the file name shows.
    m_fileName->setVisible(line.lead == StatusLine::Lead::position);
    m_fileName->setText(line.fileName);
    m_counts->setVisible(!line.counts.isEmpty());
    m_counts->setText(line.counts);
    m_meter->setVisible(line.showsMeter);
    // The meter is called even when hidden, so that a false showsMeter resets its watch.
    m_meter->refresh(line.showsMeter);
    m_hint->setText(line.keyHint);
    // The divider and the brand always show and hide together.
    m_divider->setVisible(line.showsBrand);
    m_brand->setVisible(line.showsBrand);
}

void StatusBar::applyPalettes()
{
    // Secondary text everywhere; the selection count in the accent colour.
    for (QWidget *widget : {static_cast<QWidget *>(m_position),
             static_cast<QWidget *>(m_fileName),
             static_cast<QWidget *>(m_counts),
             static_cast<QWidget *>(m_hint)})
        TextTones::paintText(widget, TextTone::secondary);
    TextTones::paintText(m_selection, Looks::accentText);
}

void StatusBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Tones are re-applied on a palette change so the labels follow the new palette.
    if (event->type() == QEvent::PaletteChange)
        applyPalettes();
}

void StatusBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The background is filled by hand because a plain QWidget does not paint its own background
    // by default.
    painter.fillRect(rect(), palette().color(QPalette::Window));
    // The divider over the top edge.
    QColor line = palette().color(QPalette::WindowText);
    // The rule is one point high, in window text at 12% opacity.
    line.setAlphaF(0.12);
    painter.fillRect(QRect(0, 0, width(), 1), line);
}

} // namespace quorl
