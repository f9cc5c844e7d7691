/*
 * Draws a segmented control: a rounded frame holding one checkable Segment button per title, with
 * at most one chosen. Clicking a segment passes its index to the choose callback; the chosen
 * segment shown is set only by setCurrentIndex, so an owner shows a choice by setting it back.
 * Arrow keys on a segment ask the picker to step to a neighbour.
 */
#include "send/ui/SegmentedPicker.h"

#include "widgets/BrandViews.h"
#include "widgets/Looks.h"
#include "widgets/TextTone.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>

namespace quorl
{

namespace
{

constexpr int kHeight = 24;
constexpr int kInset = 2;

QFont segmentFont(bool chosen)
{
    return Theme::font(12, chosen ? QFont::DemiBold : QFont::Normal);
}

// The coat of a settings card, which a picker may sit on (the settings kit's).
constexpr float kCardCoat = 0.04f;

// The frame's faint fill, under the segments that are not chosen.
QColor frameFill(const QPalette &palette)
{
    QColor fill = Looks::primary(palette);
    fill.setAlphaF(0.07f);
    return fill;
}

} // namespace

// ---- Segment ----

Segment::Segment(const QString &title, std::function<void()> action, QWidget *parent)
    : PlainButton(std::move(action), parent)
{
    setCheckable(true);
    setText(title);
    setFont(segmentFont(false));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The picker's 24 pixel height less 2 pixels of inset above and below, so a segment is 20
    // high.
    setFixedHeight(kHeight - 2 * kInset);
}

QSize Segment::sizeHint() const
{
    // Wide enough for the bolder face of the chosen segment, so a choice does not shift the others.
    return {QFontMetrics(segmentFont(true)).horizontalAdvance(text()) + 20, kHeight - 2 * kInset};
}

QSize Segment::minimumSizeHint() const
{
    // Keeps 8 pixels beside the bold title, as the painted text is inset 4 on each side.
    return {QFontMetrics(segmentFont(true)).horizontalAdvance(text()) + 8, kHeight - 2 * kInset};
}

void Segment::keyPressEvent(QKeyEvent *event)
{
    // Arrow keys step only when the parent is a SegmentedPicker; otherwise the key goes to the
    // plain button.
    auto *picker = qobject_cast<SegmentedPicker *>(parentWidget());
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        if (picker) {
            event->accept();
            picker->step(this, -1);
            return;
        }
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (picker) {
            event->accept();
            picker->step(this, 1);
            return;
        }
        break;
    default:
        break;
    }
    PlainButton::keyPressEvent(event);
}

void Segment::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &colors = palette();
    const QRectF box(rect());
    QColor label = isEnabled() ? Looks::primary(colors) : Looks::tertiary(colors);
    if (isChecked()) {
        // The chosen segment is filled with the accent, 3:1 apart from the frame the others sit on, on the
        // window or on a settings card's faint coat.
        const QColor window = colors.color(QPalette::Window);
        // A card's coat is the primary colour at 4% over the window colour; the chosen fill is
        // picked against the frame on the window, the frame on that card, the window and the card.
        QColor coat = Looks::primary(colors);
        coat.setAlphaF(kCardCoat);
        const QColor card = TextTones::over(coat, window);
        const QColor fill = Looks::chosenFill(colors,
            {TextTones::over(frameFill(colors), window), TextTones::over(frameFill(colors), card), window, card});
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        label = Looks::chosenLabel(fill);
    }
    painter.setOpacity(pressedOpacity());
    painter.setFont(segmentFont(isChecked()));
    painter.setPen(label);
    painter.drawText(box.adjusted(4, 0, -4, 0),
        Qt::AlignCenter | Qt::TextSingleLine,
        QFontMetrics(segmentFont(isChecked())).elidedText(text(), Qt::ElideRight, int(box.width()) - 8));
    paintFocusRing(painter, box, 5, Looks::accent(colors));
}

// ---- SegmentedPicker ----

SegmentedPicker::SegmentedPicker(const QString &label, std::function<void(int)> choose, QWidget *parent)
    : QWidget(parent)
    , m_choose(std::move(choose))
    , m_row(new QHBoxLayout(this))
{
    PlainButton::installAccessibility();
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(kHeight);
    m_row->setContentsMargins(kInset, kInset, kInset, kInset);
    m_row->setSpacing(2);
}

void SegmentedPicker::setTitles(const QStringList &titles)
{
    // Identical titles change nothing; the same number of titles only relabels, keeping the
    // segments, their focus and the choice.
    if (titles == this->titles())
        return;
    if (titles.size() == m_segments.size()) {
        for (int i = 0; i < titles.size(); ++i)
            m_segments.at(i)->setText(titles.at(i));
        for (Segment *segment : std::as_const(m_segments))
            segment->updateGeometry();
        return;
    }
    // A changed count deletes and recreates every segment, so the focus is noted first to hand it
    // to the new chosen one.
    const bool hadFocus = std::any_of(m_segments.begin(), m_segments.end(), [](const Segment *s) {
        return s->hasFocus();
    });
    qDeleteAll(m_segments);
    m_segments.clear();
    for (int i = 0; i < titles.size(); ++i) {
        auto *segment = new Segment(
            titles.at(i),
            [this, i] {
                if (m_choose)
                    m_choose(i);
            },
            this);
        m_row->addWidget(segment, 1);
        m_segments.append(segment);
    }
    // Clearing the index first makes setCurrentIndex apply checked state, font and focus policy to
    // the new segments; an old index past the new count becomes none.
    const int current = m_current;
    m_current = -1;
    setCurrentIndex(current);
    if (hadFocus && m_current >= 0)
        m_segments.at(m_current)->setFocus(Qt::OtherFocusReason);
}

QStringList SegmentedPicker::titles() const
{
    QStringList result;
    for (const Segment *segment : m_segments)
        result.append(segment->text());
    return result;
}

void SegmentedPicker::setCurrentIndex(int index)
{
    // Any out-of-range index, such as -1 or the segment count, leaves no segment chosen.
    m_current = index >= 0 && index < m_segments.size() ? index : -1;
    for (int i = 0; i < m_segments.size(); ++i) {
        Segment *segment = m_segments.at(i);
        const bool chosen = i == m_current;
        segment->setChecked(chosen);
        segment->setFont(segmentFont(chosen));
        // One Tab stop for the whole control: the chosen segment, or the first while none is.
        segment->setFocusPolicy(chosen || (m_current < 0 && i == 0) ? Qt::TabFocus : Qt::NoFocus);
        segment->update();
    }
    update();
}

int SegmentedPicker::currentIndex() const
{
    return m_current;
}

Segment *SegmentedPicker::segment(int index) const
{
    return index >= 0 && index < m_segments.size() ? m_segments.at(index) : nullptr;
}

void SegmentedPicker::step(Segment *from, int by)
{
    chooseNeighbour(QList<PlainButton *>(m_segments.begin(), m_segments.end()), from, by);
}

void SegmentedPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = frameFill(palette());
    QColor edge = Looks::primary(palette());
    edge.setAlphaF(0.12);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    // Hairlines between two segments that are not chosen.
    painter.setPen(QPen(edge, 1));
    for (int i = 1; i < m_segments.size(); ++i) {
        // No hairline touches the chosen segment. With segment 1 chosen of three, only the line
        // between segments 1 and 2 and between 0 and 1 would border it, so neither is drawn.
        if (i == m_current || i - 1 == m_current)
            continue;
        const QRect left = m_segments.at(i - 1)->geometry();
        // Midway between the two segments, moved half a pixel to land on a pixel's centre: a right
        // edge at 40 and a left edge at 43 give 42.
        const double x = (left.right() + m_segments.at(i)->geometry().left()) / 2.0 + 0.5;
        painter.drawLine(QPointF(x, 6), QPointF(x, height() - 6));
    }
}

} // namespace quorl
