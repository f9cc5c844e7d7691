/*
 * Builds the pieces of a settings page: a fixed-size page whose content scrolls above a status
 * line, groups that stack their rows on a rounded card with dividers between them, and rows
 * pairing a label and optional detail with a control. Colours are read from the palette at paint
 * time: the card's fill is the window text at 4%, its border and the dividers the status divider's
 * colour. A group's card owns its rows, and dividers go only between rows, never before the first.
 */
#include "widgets/SettingsKit.h"

#include "widgets/BrandViews.h"
#include "widgets/StatusBrand.h"
#include "widgets/Symbols.h"
#include "widgets/TextTone.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorl
{

namespace
{

// The window text colour at the given opacity, replacing whatever alpha it had.
QColor primary(const QWidget *widget, double opacity)
{
    QColor color = widget->palette().color(QPalette::WindowText);
    color.setAlphaF(opacity);
    return color;
}

// Multiplies the divider colour's alpha rather than replacing it, so 0.6 of a half-opaque colour
// gives 0.3.
QColor separator(const QWidget *widget, double opacity)
{
    QColor color = StatusDivider::color(widget->palette());
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

void useSecondaryText(QLabel *label)
{
    TextTones::paintText(label, TextTone::secondary);
}

// The card behind a group's rows: a faint fill and a thin border.
class Card : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by half a pixel so the 1 px antialiased border lands on whole pixels instead of
        // being split across two and cut at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(separator(this, 0.6), 1));
        painter.setBrush(primary(this, 0.04));
        painter.drawRoundedRect(box, 10, 10);
    }
};

} // namespace

SettingsPage::SettingsPage(const QString &note, QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
{
    setFixedSize(kWidth, kHeight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The scroll bar shows only when the content is taller than the page.
    auto *body = new QScrollArea(this);
    body->setObjectName(QStringLiteral("settingsBody"));
    body->setFrameShape(QFrame::NoFrame);
    // A resizable inner widget takes the viewport's width, so content wraps rather than scrolling
    // sideways, which is switched off.
    body->setWidgetResizable(true);
    body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Neither the viewport nor the inner widget is filled, so the page's own background shows
    // through.
    body->viewport()->setAutoFillBackground(false);
    auto *inner = new QWidget(body);
    inner->setAutoFillBackground(false);
    auto *inset = new QVBoxLayout(inner);
    inset->setContentsMargins(24, 20, 24, 20);
    inset->setSpacing(0);
    if (content)
        inset->addWidget(content);
    // The stretch keeps the content at the top when it is shorter than the page.
    inset->addStretch(1);
    body->setWidget(inner);
    column->addWidget(body, 1);
    column->addWidget(new SettingsStatusLine(note, this));
}

SettingsRow::SettingsRow(const QString &label, const QString &detail, QWidget *control, QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(label, this))
    , m_detail(new QLabel(this))
    , m_control(control)
{
    setMinimumHeight(36);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(16);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_label->setObjectName(QStringLiteral("rowLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_detail->setObjectName(QStringLiteral("rowDetail"));
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setWordWrap(true);
    m_detail->setFont(Theme::font(11));
    useSecondaryText(m_detail);
    texts->addWidget(m_label);
    texts->addWidget(m_detail);
    row->addLayout(texts, 1);
    if (control) {
        // Reparenting makes the row own the control.
        control->setParent(this);
        // The control is named by its row for screen readers unless it shows a name of its own.
        if (control->accessibleName().isEmpty())
            control->setAccessibleName(label);
        row->addWidget(control, 0, Qt::AlignVCenter);
    }
    // Going through setDetail hides an empty detail and sets the control's description from the
    // start.
    setDetail(detail);
}

QString SettingsRow::label() const
{
    return m_label->text();
}

QString SettingsRow::detail() const
{
    return m_detail->text();
}

void SettingsRow::setDetail(const QString &detail)
{
    m_detail->setText(detail);
    m_detail->setVisible(!detail.isEmpty());
    // The detail also describes the control to screen readers; an empty detail clears that
    // description.
    if (m_control)
        m_control->setAccessibleDescription(detail);
}

void SettingsRow::setDimmed(bool dimmed)
{
    // A dimmed row is disabled, its control with it, and drawn at 40% opacity; setGraphicsEffect
    // deletes any effect it replaces, so repeated calls never pile up effects.
    setEnabled(!dimmed);
    if (!dimmed) {
        setGraphicsEffect(nullptr);
        return;
    }
    auto *effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(0.4);
    setGraphicsEffect(effect);
}

SettingsDivider::SettingsDivider(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SettingsDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Starts 14 px in, the rows' left margin, so the line sits under the text rather than the
    // card's edge.
    painter.fillRect(QRect(14, 0, width() - 14, 1), separator(this, 1));
}

SettingsGroup::SettingsGroup(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_card(new Card(this))
    , m_rows(new QVBoxLayout(m_card))
{
    setAccessibleName(title);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);
    // An empty title gives a group without a header, only the card.
    if (!title.isEmpty()) {
        auto *header = new CapsHeader(title, this);
        header->setContentsMargins(4, 0, 0, 0);
        column->addWidget(header);
    }
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    column->addWidget(m_card);
}

SettingsRow *SettingsGroup::addRow(SettingsRow *row)
{
    addContent(row);
    return row;
}

QWidget *SettingsGroup::addContent(QWidget *content)
{
    // A divider goes before every row but the first, so three rows get two dividers; dividers
    // count in m_rows too, so any earlier content triggers one.
    if (m_rows->count() > 0)
        m_rows->addWidget(new SettingsDivider(m_card));
    // The card owns every row and divider.
    content->setParent(m_card);
    m_rows->addWidget(content);
    return content;
}

SettingsStatusLine::SettingsStatusLine(const QString &note, QWidget *parent)
    : QWidget(parent)
    , m_note(new QLabel(note, this))
{
    setFixedHeight(26);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(14);
    auto *credit = new QLabel(QStringLiteral("Made for photographers"), this);
    for (QLabel *label : {m_note, credit}) {
        label->setFont(Theme::font(11));
        useSecondaryText(label);
    }
    m_note->setObjectName(QStringLiteral("statusNote"));
    row->addWidget(m_note);
    row->addStretch(1);
    row->addWidget(credit);
    row->addWidget(new StatusDivider(this), 0, Qt::AlignVCenter);
    row->addWidget(new StatusBrand(this), 0, Qt::AlignVCenter);
}

QString SettingsStatusLine::note() const
{
    return m_note->text();
}

void SettingsStatusLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A one-pixel line along the top edge parts the status line from the scrolling body above it.
    painter.fillRect(QRect(0, 0, width(), 1), separator(this, 1));
}

} // namespace quorl
