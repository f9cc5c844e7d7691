/*
 * Builds the pieces of the info panel: a camera emblem, Pick and Reject toggles, titled label and
 * value sections, clipping triangles, a histogram and a footer with the file line. Each widget
 * keeps its own state and draws it in paintEvent, and most setters compare with the stored value
 * and return early when nothing changed. PickRejectRow links two FlagToggles to the browser: it
 * reads the current photo's flag on setPhoto and on the browser's flagsChanged, and writes presses
 * through culling, so a toggle lights only once the browser reports the new flag. HistogramView
 * screens the three colour channels on black in a layer and draws the luma line over it.
 */
#include "library/ui/InfoPanelParts.h"

#include "browserstate/Browser.h"
#include "browsing/Culling.h"
#include "commands/KeyHints.h"
#include "library/InfoTexts.h"
#include "widgets/BrandViews.h"
#include "widgets/ElidedLabel.h"
#include "widgets/Looks.h"
#include "widgets/Symbols.h"
#include "widgets/TextTone.h"
#include "widgets/Tip.h"
#include "widgets/WrapAnywhereLabel.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quorl
{

namespace
{

// The system's separator: the window text faded to a hairline.
QColor separatorColor(const QPalette &palette)
{
    QColor color = palette.color(QPalette::WindowText);
    // At this alpha only a faint trace of the window text colour remains, so the line follows
    // whichever palette is in use.
    color.setAlphaF(0.16f);
    return color;
}

QFrame *makeDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    TextTones::paintLines(line, separatorColor);
    return line;
}

} // namespace

// ---- InfoEmblem ----

InfoEmblem::InfoEmblem(QWidget *parent)
    : QWidget(parent)
{
    setFont(Theme::font(12.5, QFont::DemiBold));
    // Until a camera is set, shownText falls back to "Photo", and that is the name screen readers
    // get.
    setAccessibleName(shownText());
}

void InfoEmblem::setCamera(const std::optional<QString> &camera)
{
    // Optionals compare by presence and value, so setting no camera twice, or the same name twice,
    // skips the tip and repaint.
    if (m_camera == camera)
        return;
    m_camera = camera;
    setAccessibleName(shownText());
    // With no camera the tip is given an empty text.
    tip(this, camera.value_or(QString()));
    update();
}

QString InfoEmblem::shownText() const
{
    return m_camera.value_or(QStringLiteral("Photo"));
}

void InfoEmblem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    constexpr double kStrength = 1.7;
    constexpr int kPadding = 14;
    constexpr int kSymbol = 19;
    constexpr int kSpacing = 8;
    const QFontMetrics metrics(font());
    // Text room is the width less the padding on both sides, the symbol and the gap, floored at 0;
    // at width 200 that is 200 - 28 - 19 - 8 = 145 pixels, and longer names lose their middle.
    const int room = std::max(0, width() - 2 * kPadding - kSymbol - kSpacing);
    const QString text = metrics.elidedText(shownText(), Qt::ElideMiddle, room);
    const int textWidth = metrics.horizontalAdvance(text);
    // Centres the symbol, gap and text as one group: with text 100 wide in a 200 wide emblem, left
    // is (200 - 127) / 2 = 36.5.
    const double left = (width() - (kSymbol + kSpacing + textWidth)) / 2.0;
    const double top = (height() - kSymbol) / 2.0;
    const QRectF symbol(left, top, kSymbol, kSymbol);
    // The symbol in the same pressed look as the text: shade above, highlight below, ink on top.
    Symbols::paint(painter, QStringLiteral("camera"), symbol.translated(0, -0.5), Embossed::shade(palette()));
    Symbols::paint(painter, QStringLiteral("camera"), symbol.translated(0, 1), Embossed::highlight(palette()));
    Symbols::paint(painter, QStringLiteral("camera"), symbol, Embossed::ink(palette(), kStrength));
    painter.setFont(font());
    Embossed::paintText(painter,
        QRectF(left + kSymbol + kSpacing, 0, textWidth + 1, height()),
        Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
        text,
        kStrength,
        palette());
}

// ---- FlagToggle ----

FlagToggle::FlagToggle(const QString &title, const QString &symbol, CommandId command, QWidget *parent)
    : QAbstractButton(parent)
    , m_title(title)
    , m_symbol(symbol)
    , m_command(command)
{
    setText(title);
    setAccessibleName(title);
    // The lit state lives in m_on and is set from the browser's flag through setOn, not by Qt's
    // checked state on click.
    setCheckable(false);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFont(Theme::font(12));
    tip(this, tipText(title, command, false));
}

QString FlagToggle::tipText(const QString &title, CommandId command, bool on)
{
    // When lit, the tip offers removal with the unflag key's hint; otherwise it names the toggle
    // with its own command's hint.
    if (on)
        return QStringLiteral("Remove the ") + title.toLower() + QStringLiteral(" flag ")
            + CommandSet::keyHint(CommandId::unflag);
    return title + QLatin1Char(' ') + CommandSet::keyHint(command);
}

void FlagToggle::setOn(bool on)
{
    if (m_on == on)
        return;
    m_on = on;
    QFont f = font();
    f.setWeight(on ? QFont::DemiBold : QFont::Normal);
    setFont(f);
    tip(this, tipText(m_title, m_command, on));
    // The weight change alters the text, so geometry is recomputed; sizeHint always measures the
    // bold weight, so the width does not jump.
    updateGeometry();
    update();
}

QSize FlagToggle::sizeHint() const
{
    QFont bold = font();
    bold.setWeight(QFont::DemiBold);
    const int text = QFontMetrics(bold).horizontalAdvance(m_title);
    // Left padding 12, symbol 14, gap 5, text, right padding 12; a title 40 pixels wide asks for
    // 83 by 26.
    return {12 + 14 + 5 + text + 12, 26};
}

void FlagToggle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts a 1-pixel stroke on pixel centres so the outline stays crisp.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_on) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Looks::accentFill(palette()));
        painter.drawRoundedRect(QRectF(rect()), 7, 7);
    } else {
        painter.setPen(QPen(separatorColor(palette()), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(frame, 6.5, 6.5);
    }
    if (hasFocus()) {
        // On the fill the ring is white, as the label is; off it, the accent as a mark on the window.
        painter.setPen(QPen(m_on ? QColor(Qt::white) : Looks::accentMark(palette()), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // The focus ring sits one pixel inside the outline with a radius smaller by one, so the
        // two curves run parallel.
        painter.drawRoundedRect(frame.adjusted(1, 1, -1, -1), 5.5, 5.5);
    }
    const QColor ink = m_on ? QColor(Qt::white) : palette().color(QPalette::WindowText);
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(m_title);
    // Symbol, gap and title are centred together; the title starts 19 pixels after the symbol's
    // left edge, the symbol's 14 plus the 5 gap.
    const double content = 14 + 5 + textWidth;
    const double left = (width() - content) / 2.0;
    Symbols::paint(painter, m_symbol, QRectF(left, (height() - 14) / 2.0, 14, 14), ink, m_on ? 1.25 : 1.0);
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(
        QRectF(left + 19, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, m_title);
}

// ---- PickRejectRow ----

PickRejectRow::PickRejectRow(Browser &browser, Culling &culling, QWidget *parent)
    : QWidget(parent)
    , m_browser(browser)
    , m_culling(culling)
    , m_pick(new FlagToggle(QStringLiteral("Pick"), QStringLiteral("flag.fill"), CommandId::pick, this))
    , m_reject(new FlagToggle(QStringLiteral("Reject"), QStringLiteral("xmark"), CommandId::reject, this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Stretches on both sides keep the pair centred however wide the row is.
    row->addStretch();
    row->addWidget(m_pick);
    row->addWidget(m_reject);
    row->addStretch();
    connect(m_pick, &QAbstractButton::clicked, this, [this] {
        toggle(Flag::pick);
    });
    connect(m_reject, &QAbstractButton::clicked, this, [this] {
        toggle(Flag::reject);
    });
    // Flags changed elsewhere, by keys or other views, reach the toggles through this signal, as
    // do the row's own presses.
    connect(&browser, &Browser::flagsChanged, this, &PickRejectRow::refresh);
}

void PickRejectRow::setPhoto(const QString &photo)
{
    m_photo = photo;
    refresh();
}

void PickRejectRow::refresh()
{
    // With no photo both toggles go dark without asking the browser.
    const Flag flag = m_photo.isEmpty() ? Flag::none : m_browser.flag(m_photo);
    m_pick->setOn(flag == Flag::pick);
    m_reject->setOn(flag == Flag::reject);
}

void PickRejectRow::toggle(Flag flag)
{
    if (m_photo.isEmpty())
        return;
    // The flag is read again at the press: a key may have changed it since the row was drawn.
    const Flag now = m_browser.flag(m_photo);
    // Pressing the lit toggle clears the flag and pressing the other replaces it: from pick,
    // Reject gives reject and Pick gives none.
    m_culling.setFlag(now == flag ? Flag::none : flag, QStringList{m_photo});
}

// ---- InfoSection ----

InfoSection::InfoSection(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_grid(new QGridLayout)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);
    column->addWidget(new CapsHeader(title, this));
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(12);
    m_grid->setVerticalSpacing(9);
    // Only the value column stretches, so labels keep their natural width and values take the
    // rest.
    m_grid->setColumnStretch(1, 1);
    column->addLayout(m_grid);
}

void InfoSection::setRows(const QList<InfoRow> &rows)
{
    // Equal rows leave the existing labels in place, keeping any text selection.
    if (rows == m_rows)
        return;
    m_rows = rows;
    // Repeated takeAt(0) empties the grid; each taken widget and layout item is deleted before the
    // rows are built again.
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    int line = 0;
    for (const InfoRow &row : rows) {
        auto *label = new QLabel(row.label, this);
        label->setFont(Theme::font(12));
        TextTones::paintText(label, TextTone::secondary);
        // A value without a space (a long file name) wraps anywhere instead of running past the panel.
        auto *value = new WrapAnywhereLabel(row.value, this);
        // The object name is the key valueLabel searches by, so two rows with the same label
        // resolve to the first.
        value->setObjectName(row.label);
        value->setFont(Theme::font(12));
        value->setAlignment(Qt::AlignRight | Qt::AlignTop);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setAccessibleName(row.label);
        // The label gives screen readers no text to read: the value is the description of its name.
        value->setAccessibleDescription(row.value);
        // Asks for no width of its own: it wraps within what the panel leaves it, never pushes past the panel.
        value->setMinimumWidth(1);
        m_grid->addWidget(label, line, 0, Qt::AlignLeft | Qt::AlignTop);
        m_grid->addWidget(value, line, 1);
        ++line;
    }
}

QLabel *InfoSection::valueLabel(const QString &label) const
{
    // Walks every grid item, labels included, and returns the first QLabel whose object name
    // matches, or null when none does.
    for (int i = 0; i < m_grid->count(); ++i)
        if (auto *value = qobject_cast<QLabel *>(m_grid->itemAt(i)->widget()); value && value->objectName() == label)
            return value;
    return nullptr;
}

// ---- ClipTriangle ----

ClipTriangle::ClipTriangle(const QColor &color, bool leading, QWidget *parent)
    : QAbstractButton(parent)
    , m_color(color)
    , m_leading(leading)
{
    setFixedSize(19, 19);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // The leading triangle stands for shadows and the trailing one for highlights.
    setAccessibleName(leading ? QStringLiteral("Shadow clipping") : QStringLiteral("Highlight clipping"));
    tip(this, InfoTexts::clippingTip(false, CommandSet::keyHint(CommandId::toggleClipping)));
}

void ClipTriangle::setState(bool lit, bool on)
{
    // A missing tip counts as a change, so the first call always sets the tip even when lit and on
    // match their current values.
    if (m_lit == lit && m_on == on && !tipText(this).isEmpty())
        return;
    m_lit = lit;
    m_on = on;
    tip(this, InfoTexts::clippingTip(on, CommandSet::keyHint(CommandId::toggleClipping)));
    update();
}

QColor ClipTriangle::fill() const
{
    // Unlit marks are a faint white whatever their colour; lit ones use their colour, opaque when
    // on and at 75% when only lit.
    if (!m_lit)
        return QColor::fromRgbF(1, 1, 1, 0.18f);
    QColor color = m_color;
    color.setAlphaF(m_on ? 1.0f : 0.75f);
    return color;
}

QPainterPath ClipTriangle::triangle() const
{
    QPainterPath path;
    // The leading triangle has its right angle at the top-left, (4,4) to (15,4) to (4,15), leaving
    // 4 pixels of margin in the 19 by 19 button; the trailing one mirrors it to the top-right.
    if (m_leading) {
        path.moveTo(4, 4);
        path.lineTo(15, 4);
        path.lineTo(4, 15);
    } else {
        path.moveTo(15, 4);
        path.lineTo(4, 4);
        path.lineTo(15, 15);
    }
    path.closeSubpath();
    return path;
}

void ClipTriangle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(triangle(), fill());
}

// ---- HistogramView ----

HistogramView::HistogramView(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Histogram"));
}

void HistogramView::setHistogram(const Histogram &histogram)
{
    if (histogram == m_histogram)
        return;
    m_histogram = histogram;
    update();
}

QPainterPath HistogramView::curve(const QList<double> &bins, const QSizeF &size, bool closed)
{
    QPainterPath path;
    const qsizetype n = bins.size();
    // One bin cannot make a line, so fewer than two give an empty path and nothing is drawn.
    if (n < 2)
        return path;
    const double w = size.width();
    const double h = size.height();
    // The first bin lands on x 0 and the last on the full width: 256 bins over 255 pixels are one
    // pixel apart.
    const double step = w / double(n - 1);
    const auto y = [h](double value) {
        // A value of 1 reaches 6% below the top and 0 sits on the bottom edge; with height 100,
        // 0.5 lands at 53.
        return h * (1 - 0.94 * value);
    };
    if (closed) {
        // A closed curve starts and ends on the bottom edge so the fill covers the area under the
        // line.
        path.moveTo(0, h);
        path.lineTo(0, y(bins[0]));
    } else {
        path.moveTo(0, y(bins[0]));
    }
    for (qsizetype i = 1; i < n; ++i)
        path.lineTo(double(i) * step, y(bins[i]));
    if (closed) {
        path.lineTo(w, h);
        path.closeSubpath();
    }
    return path;
}

void HistogramView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath rounded;
    rounded.addRoundedRect(bounds, 8, 8);
    painter.fillPath(rounded, Qt::black);

    // The plot keeps a 6-pixel inset from the rounded frame and is skipped when that leaves no
    // room or the histogram is empty.
    const QRectF area = QRectF(rect()).adjusted(6, 6, -6, -6);
    if (area.width() > 0 && area.height() > 0 && !m_histogram.isEmpty()) {
        // The three channels are laid on black with the screen mode, so that overlaps add up towards white,
        // in a layer of their own; the luma line goes over the finished layer.
        const qreal ratio = devicePixelRatioF();
        // The layer is sized in device pixels and tagged with the ratio, so it is drawn at logical
        // size and stays sharp on high-density screens.
        QImage layer((area.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(ratio);
        layer.fill(Qt::black);
        {
            QPainter p(&layer);
            p.setRenderHint(QPainter::Antialiasing);
            p.setCompositionMode(QPainter::CompositionMode_Screen);
            p.setPen(Qt::NoPen);

            // The bins are held by reference to m_histogram's lists, which outlive this block.
            const struct {
                const QList<double> &bins;
                QColor color;
            } channels[] = {
                {m_histogram.red, QColor::fromRgbF(0.85f, 0.16f, 0.16f)},
                {m_histogram.green, QColor::fromRgbF(0.16f, 0.70f, 0.24f)},
                {m_histogram.blue, QColor::fromRgbF(0.20f, 0.36f, 0.90f)},
            };

            for (const auto &channel : channels)
                p.fillPath(curve(channel.bins, area.size(), true), channel.color);
        }
        painter.drawImage(area.topLeft(), layer);
        painter.save();
        // curve builds from the origin, so the painter is moved to the plot's corner to line the
        // luma up with the layer.
        painter.translate(area.topLeft());
        QPen pen(QColor::fromRgbF(1, 1, 1, 0.5f), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        painter.setPen(pen);
        painter.drawPath(curve(m_histogram.luma, area.size(), false));
        painter.restore();
    }
    // The border is stroked last so nothing inside covers it.
    painter.setPen(QPen(separatorColor(palette()), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(rounded);
}

// ---- InfoFooter ----

InfoFooter::InfoFooter(QWidget *parent)
    : QWidget(parent)
    , m_fileLine(new ElidedLabel(Qt::ElideMiddle, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // One divider above the wordmark and another above the file row split the footer into its two
    // bands.
    column->addWidget(makeDivider(this));

    auto *mark = new Embossed(QStringLiteral("quorl"), 1.0, this);
    QFont word = Theme::font(24, QFont::DemiBold);
    word.setLetterSpacing(QFont::AbsoluteSpacing, -0.6);
    mark->setFont(word);
    mark->setAccessibleName(QStringLiteral("Quorl"));
    mark->setFixedHeight(86);
    column->addWidget(mark);

    auto *fileRow = new QWidget(this);
    fileRow->setFixedHeight(26);
    auto *fileLayout = new QVBoxLayout(fileRow);
    fileLayout->setContentsMargins(14, 0, 14, 0);
    fileLayout->setSpacing(0);
    // The file line is elided in the middle, so both the start and the end of a long line stay
    // visible.
    m_fileLine->setFont(Theme::font(10));
    TextTones::paintText(m_fileLine, TextTone::secondary);
    m_fileLine->setAccessibleName(QStringLiteral("File summary"));
    fileLayout->addWidget(m_fileLine, 0, Qt::AlignVCenter);
    column->addWidget(makeDivider(this));
    column->addWidget(fileRow);
}

void InfoFooter::setFileLine(const QString &line)
{
    m_fileLine->setText(line);
}

QString InfoFooter::fileLine() const
{
    return m_fileLine->text();
}

} // namespace quorl
