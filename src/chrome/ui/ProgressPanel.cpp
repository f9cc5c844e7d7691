/*
 * Shows one job's progress in a panel: a header, a large count with elapsed time and status, a
 * glowing overall bar, and a card for each lane. An optional source card points with an arrow to
 * the target card, with any backup cards in a row beneath the target. A bytes line and Hide and
 * Stop buttons close the panel. JobProgress's tickChanged and noteChanged run refresh, which reads
 * fresh snapshots and pushes them into the labels, the bar and every LaneBox. QuorlProgressBar
 * glides to each new fraction over kAnimationMs and picks fill colours that stand apart from
 * whatever lies around them. Palette changes redraw the colours baked into pixmaps and rich text.
 */
#include "chrome/ui/ProgressPanel.h"

#include "chrome/JobProgress.h"
#include "chrome/ProgressTexts.h"
#include "shell/AppWindows.h"
#include "widgets/ElidedLabel.h"
#include "widgets/Looks.h"
#include "widgets/PanelHeader.h"
#include "widgets/Symbols.h"
#include "widgets/TextTone.h"
#include "widgets/Tip.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWindow>

#include <algorithm>

namespace quorl
{

namespace
{

// Length of the bar's linear glide from the shown fraction to a new one.
constexpr int kAnimationMs = 250;

// The window text colour at a given alpha. This file uses it at 0.05 for card coats, 0.1 for plain
// card edges, 0.12 for the track and 0.3 for the arrow.
QColor primaryOf(const QWidget *widget, double opacity)
{
    QColor color = widget->palette().color(QPalette::Active, QPalette::WindowText);
    color.setAlphaF(opacity);
    return color;
}

// The faint coat of a lane's card, over the window.
QColor cardCoat(const QWidget *widget)
{
    return primaryOf(widget, 0.05);
}

QString colorName(const QColor &color)
{
    // The #AARRGGBB form keeps the colour's alpha when it goes into a rich-text style.
    return color.name(QColor::HexArgb);
}

QFont sized(QFont font, int pixels, QFont::Weight weight = QFont::Normal)
{
    // Sizes are set in pixels, not points, so the layout's pixel spacing and the text scale
    // together.
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// Digits keep their width, so counts and clocks do not jitter as they change. The usual UI fonts (DejaVu
// Sans, Noto Sans, Cantarell) draw their digits at one width already, and Qt 6.4 cannot ask a font for its
// tabular figures; this is the one place to do so once it can.
QFont monospacedDigits(QFont font)
{
    return font;
}

QLabel *symbolLabel(const QString &symbol, const QColor &color, int size, double weight, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(Symbols::icon(symbol, color, size, weight).pixmap(QSize(size, size)));
    // The width never drops below 16 px: the 15 px arrow gets a 16 px column.
    label->setFixedWidth(std::max(size, 16));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

// A plain horizontal rule drawn in the palette's Mid colour.
QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

QuorlProgressBar::QuorlProgressBar(int height, bool glow, QWidget *parent)
    : QWidget(parent)
    , m_height(height)
    , m_glow(glow)
    , m_animation(new QVariantAnimation(this))
{
    // The glow spills over the bar's edges; the bar keeps room for it.
    setFixedHeight(height + (glow ? 8 : 0));
    // The width follows the layout and the height stays fixed. With glow, the extra 8 px is 4 px
    // on each side, matching the 4 px inset in paintEvent and fillWidth. The panel's 10 px bar
    // makes an 18 px widget.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Progress"));
    m_animation->setDuration(kAnimationMs);
    m_animation->setEasingCurve(QEasingCurve::Linear);
    // Each animation step stores the fraction on show and repaints.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_shown = value.toDouble();
        update();
    });
}

void QuorlProgressBar::setFraction(double fraction)
{
    // Out-of-range input is clamped, so 1.2 becomes 1.0. An unchanged fraction returns early, so a
    // tick with no progress does not restart the glide.
    fraction = std::clamp(fraction, 0.0, 1.0);
    if (fraction == m_fraction)
        return;
    m_fraction = fraction;
    // The spoken percent is truncated: 0.456 reads as "45%".
    setAccessibleDescription(QString::number(int(fraction * 100)) + QLatin1Char('%'));
    m_animation->stop();
    // A hidden bar jumps straight to the new value, so it does not glide from an old value when it
    // is next shown.
    if (!isVisible()) {
        m_shown = fraction;
        update();
        return;
    }
    // The glide starts from the fraction on show, so a new target mid-glide continues from where
    // the fill is, without a jump.
    m_animation->setStartValue(m_shown);
    m_animation->setEndValue(fraction);
    m_animation->start();
}

double QuorlProgressBar::fillWidth() const
{
    const double inset = m_glow ? 4 : 0;
    // While animating, this uses the fraction on show, which is the width paintEvent draws.
    // Otherwise it uses the target. The track loses the insets: a 200 px wide glowing bar has 192
    // px of track.
    return ProgressTexts::barFillWidth(
        m_animation->state() == QAbstractAnimation::Running ? m_shown : m_fraction, width() - 2 * inset, m_height);
}

QSize QuorlProgressBar::sizeHint() const
{
    return {120, height()};
}

void QuorlProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double inset = m_glow ? 4 : 0;
    // The track is centred vertically: an 18 px widget with a 10 px bar puts its top at 4.
    const QRectF track(inset, (height() - m_height) / 2.0, width() - 2 * inset, m_height);
    const double radius = m_height / 2.0;
    const QColor trackCoat = primaryOf(this, 0.12);
    painter.setBrush(trackCoat);
    painter.drawRoundedRect(track, radius, radius);

    const double fill = ProgressTexts::barFillWidth(m_shown, track.width(), m_height);
    if (fill <= 0)
        return;
    const QRectF filled(track.left(), track.top(), fill, m_height);
    const QColor accent = Looks::accent(palette());
    // What lies around the fill: the panel's bar glows over the window, a lane's sits on its card; the track
    // runs on from the fill's end.
    const QColor window = palette().color(QPalette::Window);
    // The glowing bar sits straight on the window. A lane's bar sits on the card coat composed
    // over the window, and the track is composed over that base.
    const QColor base = m_glow ? window : TextTones::over(cardCoat(this), window);
    const QColor under = TextTones::over(trackCoat, base);
    QList<QColor> around{base, under};
    QColor haloed = under; // what the fill's end lies on
    if (m_glow) {
        // A soft halo in the accent colour: a few widening, fading capsules, all of them at the fill's rim.
        QColor rim = base;
        // Rings are drawn from the widest to the narrowest: ring 4 grows 6 px at alpha 0.045, and
        // ring 1 grows 1.5 px at 0.18. rim and haloed build up all four layers, as they end up
        // around the fill and under its end.
        for (int ring = 4; ring >= 1; --ring) {
            QColor halo = accent;
            halo.setAlphaF(0.45 / (ring * 2.5));
            painter.setBrush(halo);
            const double grow = ring * 1.5;
            painter.drawRoundedRect(filled.adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
            rim = TextTones::over(halo, rim);
            haloed = TextTones::over(halo, haloed);
        }
        around << rim << haloed;
    }
    // The fill in the accent as a mark that stands 3:1 apart from all of it, fading towards its end only as far
    // as the end still does.
    const QColor mark = Looks::accentMark(palette(), around);
    // The fill's end is the mark at 72% alpha over what the end lies on, adjusted by markApart to
    // stay apart from every colour in around.
    QColor faded = mark;
    faded.setAlphaF(0.72);
    QLinearGradient gradient(filled.topLeft(), filled.topRight());
    gradient.setColorAt(0, mark);
    gradient.setColorAt(1, Looks::markApart(TextTones::over(faded, haloed), around));
    painter.setBrush(gradient);
    painter.drawRoundedRect(filled, radius, radius);
}

// One lane's card: symbol and name, the path, a small bar, and its percent or "Done", failures and speed.
class LaneBox : public QWidget
{
public:
    // Only the source card passes a verb: a detail "DCIM" with verb "reading" shows "DCIM ·
    // reading". Only the target card is the main lane, with the accent edge and symbol.
    LaneBox(const JobLanePtr &lane, bool isMain, const QString &verb, QWidget *parent)
        : QWidget(parent)
        , m_lane(lane)
        , m_isMain(isMain)
        , m_symbol(new QLabel(this))
        , m_bar(new QuorlProgressBar(6, false, this))
        , m_state(new QLabel(this))
        , m_failed(new QLabel(this))
        , m_speed(new ElidedLabel(Qt::ElideRight, this))
    {
        setAccessibleName(lane->name());
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(13, 12, 13, 12);
        column->setSpacing(0);

        auto *title = new QHBoxLayout;
        title->setSpacing(7);
        m_symbol->setObjectName(QStringLiteral("laneSymbol"));
        m_symbol->setFixedWidth(16);
        m_symbol->setAlignment(Qt::AlignCenter);
        auto *name = new ElidedLabel(Qt::ElideMiddle, this);
        name->setObjectName(QStringLiteral("laneName"));
        name->setText(lane->name());
        name->setFont(sized(font(), 13, QFont::DemiBold));
        title->addWidget(m_symbol);
        title->addWidget(name, 1);
        column->addLayout(title);

        auto *detail = new ElidedLabel(Qt::ElideMiddle, this);
        detail->setObjectName(QStringLiteral("laneDetail"));
        detail->setText(verb.isEmpty() ? lane->detail() : lane->detail() + QStringLiteral(" · ") + verb);
        detail->setFont(sized(font(), 10));
        TextTones::paintText(detail, TextTone::secondary);
        column->addSpacing(3);
        column->addWidget(detail);
        column->addSpacing(10);
        column->addWidget(m_bar);
        column->addSpacing(6);

        auto *status = new QHBoxLayout;
        status->setSpacing(4);
        const QFont caption = monospacedDigits(sized(font(), 10));
        // The three status labels share one 10 px caption font.
        for (QWidget *w :
            {static_cast<QWidget *>(m_state), static_cast<QWidget *>(m_failed), static_cast<QWidget *>(m_speed)})
            w->setFont(caption);
        m_state->setObjectName(QStringLiteral("laneState"));
        m_failed->setObjectName(QStringLiteral("laneFailed"));
        m_speed->setObjectName(QStringLiteral("laneSpeed"));
        m_speed->setYieldsRoom(true);
        TextTones::paintText(m_state, TextTone::secondary);
        TextTones::paintText(m_speed, TextTone::secondary);
        // Failures are written in orange, apart from the secondary tone of the state and speed.
        TextTones::paintText(m_failed, Looks::orange);
        status->addWidget(m_state);
        status->addWidget(m_failed);
        status->addStretch(1);
        status->addWidget(m_speed, 1);
        column->addLayout(status);
        // Called once here because changeEvent handles only later palette changes.
        renderLook();
    }

    void refresh()
    {
        // The texts and fraction come from the lane's current snapshot and its skipped count,
        // through ProgressTexts.
        const ProgressTexts::LaneStatus s = ProgressTexts::laneStatus(m_lane->snapshot(), m_lane->skipped());
        m_bar->setFraction(s.fraction);
        m_state->setText(s.state);
        m_failed->setText(s.failed);
        // The failure label is hidden while empty, so it takes no spacing in the status row.
        m_failed->setVisible(!s.failed.isEmpty());
        m_speed->setText(s.speed);
        // The spoken description is the state plus any non-empty failure and speed, joined by
        // spaces.
        QStringList parts{s.state};
        for (const QString &part : {s.failed, s.speed}) {
            if (!part.isEmpty())
                parts.append(part);
        }
        setAccessibleDescription(parts.join(QLatin1Char(' ')));
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        // The symbol's colour is baked into its pixmap, so a palette change has to render it
        // again.
        if (event->type() == QEvent::PaletteChange)
            renderLook();
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset keeps the 1 px edge crisp and inside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(cardCoat(this));
        painter.drawRoundedRect(box, 11, 11);
        // The main lane's edge in the accent as a line that stands apart from the window and its card.
        const QColor edge = m_isMain
            ? Looks::accentMark(palette(), {TextTones::over(cardCoat(this), palette().color(QPalette::Window))})
            : primaryOf(this, 0.1);
        painter.setPen(QPen(edge, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, 11, 11);
    }

private:
    void renderLook()
    {
        // The main lane's symbol in the accent, as a mark that stands apart from the card it sits on.
        const QColor card = TextTones::over(cardCoat(this), palette().color(QPalette::Window));
        // The accent mark is chosen against the card over the window, the same colour paintEvent
        // fills the card with.
        const QColor tint = m_isMain ? Looks::accentMark(palette(), {card}) : Symbols::secondaryColor(palette());
        m_symbol->setPixmap(Symbols::icon(m_lane->icon(), tint, 16).pixmap(QSize(16, 16)));
    }

    JobLanePtr m_lane;
    bool m_isMain;
    QLabel *m_symbol;
    QuorlProgressBar *m_bar;
    QLabel *m_state;
    QLabel *m_failed;
    ElidedLabel *m_speed;
};

ProgressPanel::ProgressPanel(JobProgress *job, const QString &windowID, QWidget *parent)
    : QWidget(parent)
    , m_job(job)
    , m_windowID(windowID)
    , m_counts(new QLabel(this))
    , m_elapsed(new QLabel(this))
    , m_bar(new QuorlProgressBar(10, true, this))
    , m_bytes(new QLabel(this))
    , m_stop(new QPushButton(QStringLiteral("Stop"), this))
{
    Q_ASSERT(job);
    // The panel width and the source card's width both depend on how many backup lanes the job
    // has.
    const int backups = int(job->backups().size());
    setFixedWidth(ProgressTexts::panelWidth(backups));
    const ProgressTexts::KindLook look = ProgressTexts::kindLook(job->kind());
    setAccessibleName(look.title);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *header = new PanelHeader(look.title, look.symbol, this);
    header->setContentsMargins(14, 14, 14, 14);
    outer->addWidget(header);
    outer->addWidget(divider(this));

    auto *content = new QVBoxLayout;
    content->setContentsMargins(18, 16, 18, 16);
    content->setSpacing(12);
    auto *counts = new QHBoxLayout;
    m_counts->setObjectName(QStringLiteral("counts"));
    m_elapsed->setObjectName(QStringLiteral("elapsed"));
    m_counts->setTextFormat(Qt::RichText);
    m_elapsed->setTextFormat(Qt::RichText);
    m_counts->setFont(monospacedDigits(font()));
    m_elapsed->setFont(monospacedDigits(sized(font(), 12)));
    counts->addWidget(m_counts, 0, Qt::AlignBottom);
    counts->addStretch(1);
    counts->addWidget(m_elapsed, 0, Qt::AlignBottom);
    content->addLayout(counts);
    content->addWidget(m_bar);

    auto *flow = new QHBoxLayout;
    flow->setSpacing(10);
    // Without a source, m_source and m_arrow stay null, and refresh and changeEvent check for
    // that.
    if (job->source()) {
        m_source = new LaneBox(job->source(), false, QStringLiteral("reading"), this);
        m_source->setObjectName(QStringLiteral("sourceCard"));
        m_source->setFixedWidth(ProgressTexts::sourceCardWidth(backups));
        flow->addWidget(m_source, 0, Qt::AlignVCenter);
        m_arrow = symbolLabel(QStringLiteral("arrow.right"), primaryOf(this, 0.3), 15, 1.25, this);
        m_arrow->setObjectName(QStringLiteral("flowArrow"));
        flow->addWidget(m_arrow, 0, Qt::AlignVCenter);
    }
    auto *targets = new QVBoxLayout;
    targets->setSpacing(8);
    m_target = new LaneBox(job->target(), true, {}, this);
    m_target->setObjectName(QStringLiteral("targetCard"));
    targets->addWidget(m_target);
    if (backups > 0) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        // Backup cards share one row below the target, with equal stretch.
        for (const JobLanePtr &lane : job->backups()) {
            auto *card = new LaneBox(lane, false, {}, this);
            card->setObjectName(QStringLiteral("backupCard"));
            m_backups.append(card);
            row->addWidget(card, 1);
        }
        targets->addLayout(row);
    }
    flow->addLayout(targets, 1);
    content->addSpacing(6);
    content->addLayout(flow);
    outer->addLayout(content);
    outer->addWidget(divider(this));

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(18, 12, 18, 12);
    bottom->setSpacing(10);
    m_bytes->setObjectName(QStringLiteral("bytes"));
    m_bytes->setFont(monospacedDigits(sized(font(), 12)));
    TextTones::paintText(m_bytes, TextTone::secondary);
    bottom->addWidget(m_bytes);
    bottom->addStretch(1);
    auto *hide = new QPushButton(QStringLiteral("Hide"), this);
    hide->setObjectName(QStringLiteral("hide"));
    tip(hide, QStringLiteral("Minimise to the taskbar — progress keeps showing on the Quorl icon"));
    hide->setAutoDefault(false);
    m_stop->setObjectName(QStringLiteral("stop"));
    m_stop->setAutoDefault(false);
    for (QPushButton *button : {hide, m_stop})
        button->setMinimumHeight(30);
    bottom->addWidget(hide);
    bottom->addWidget(m_stop);
    outer->addLayout(bottom);

    connect(hide, &QPushButton::clicked, this, &ProgressPanel::hideWindow);
    connect(m_stop, &QPushButton::clicked, this, &ProgressPanel::stop);
    // Both signals lead to a full refresh. The call below fills the panel before the first tick
    // arrives.
    connect(job, &JobProgress::tickChanged, this, &ProgressPanel::refresh);
    connect(job, &JobProgress::noteChanged, this, &ProgressPanel::refresh);
    refresh();
}

QString ProgressPanel::countText() const
{
    // Returns the plain accessible name, because the label's own text is rich text with styled
    // spans.
    return m_counts->accessibleName();
}

QString ProgressPanel::elapsedText() const
{
    return m_elapsed->accessibleName();
}

QString ProgressPanel::bytesText() const
{
    return m_bytes->text();
}

void ProgressPanel::refresh()
{
    // Without a job there is nothing to read, so refresh leaves every widget as it is.
    if (!m_job)
        return;
    const JobLane::Snapshot target = m_job->target()->snapshot();
    const QString secondary = colorName(Symbols::secondaryColor(palette()));

    // The processed count is set at 30 px bold, then "/ total unit" at 16 px in the secondary
    // colour, as in 428 / 640 photos. The unit is HTML-escaped because it goes into rich text.
    m_counts->setText(QStringLiteral("<span style=\"font-size:30px; font-weight:700\">%1</span>"
                                     "<span style=\"font-size:16px; color:%2\"> / %3 %4</span>")
                          .arg(ProgressTexts::processed(target))
                          .arg(secondary)
                          .arg(m_job->filesTotal())
                          .arg(m_job->unit().toHtmlEscaped()));
    m_counts->setAccessibleName(ProgressTexts::countText(*m_job, target));

    const QString clock = JobProgress::clock(m_job->elapsedSeconds());
    const QString status = ProgressTexts::statusText(*m_job);
    // The status is escaped in the rich text. The accessible name below uses it plain.
    m_elapsed->setText(QStringLiteral("%1<span style=\"color:%2\"> elapsed · </span><b>%3</b>")
                           .arg(clock, secondary, status.toHtmlEscaped()));
    m_elapsed->setAccessibleName(clock + QStringLiteral(" elapsed · ") + status);

    // The overall bar follows the job's fraction, and each card refreshes from its own lane.
    m_bar->setFraction(m_job->fraction());
    if (m_source)
        m_source->refresh();
    m_target->refresh();
    for (LaneBox *card : std::as_const(m_backups))
        card->refresh();

    m_bytes->setText(ProgressTexts::bytesOfTotal(target));
    // Stop is disabled once the job reports that it is stopping.
    m_stop->setEnabled(!m_job->isStopping());
}

void ProgressPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::PaletteChange)
        return;
    // The counts' secondary parts are coloured in their rich text, the arrow in its picture: both again.
    if (m_arrow) {
        // The arrow's colour is baked into its pixmap, so it is rendered again from the new
        // palette.
        m_arrow->setPixmap(
            Symbols::icon(QStringLiteral("arrow.right"), primaryOf(this, 0.3), 15, 1.25).pixmap(QSize(15, 15)));
    }
    refresh();
}

void ProgressPanel::hideWindow()
{
    // The scene window is looked up by this panel's window ID, and nothing happens when there is
    // none.
    QWindow *window = AppWindows::sceneWindow(m_windowID);
    if (!window)
        return;
    // A top-level widget that owns this QWindow is minimised through the widget. Only a bare
    // QWindow is minimised directly.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window) {
            widget->showMinimized();
            return;
        }
    }
    window->showMinimized();
}

void ProgressPanel::stop()
{
    if (!m_job)
        return;
    // The job's creator sees the flag before its next photo, winds down and ends the job.
    m_job->watch()->stop();
    // The panel is refreshed at once, without waiting for the job's next tick.
    refresh();
}

} // namespace quorl
