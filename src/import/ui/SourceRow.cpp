#include "import/ui/SourceRow.h"

#include "widgets/ElidedLabel.h"
#include "widgets/Looks.h"
#include "widgets/Symbols.h"
#include "widgets/TextTone.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quorl
{

SourceRow::SourceRow(const QString &icon,
    const QString &title,
    const QString &detail,
    bool isSelected,
    std::function<void()> action,
    QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_mark(new QWidget(this))
    , m_symbol(new QWidget(this))
    , m_title(new QLabel(title, this))
    , m_detail(new ElidedLabel(Qt::ElideMiddle, this))
{
    setCheckable(true);
    setChecked(isSelected);
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(detail);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The chosen folder's row has nothing to do on a click: it is read as chosen, never offered as a press.
    if (action)
        connect(this, &QAbstractButton::clicked, this, std::move(action));
    else
        setEnabled(false);

    m_title->setTextFormat(Qt::PlainText);
    QFont font = m_title->font();
    font.setWeight(isSelected ? QFont::DemiBold : QFont::Normal);
    m_title->setFont(font);
    m_detail->setText(detail);
    m_detail->setFont(Looks::caption());
    for (QWidget *child : std::initializer_list<QWidget *>{m_mark, m_symbol, m_title, m_detail})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The chosen folder's row is disabled, and Qt would draw disabled children faded; the row draws them itself
    // in full tone instead, so the labels only hold the texts and their place in the layout.
    m_mark->setFixedSize(kSymbolSize, kSymbolSize);
    m_symbol->setFixedSize(kSymbolWidth, kSymbolSize);
    for (QWidget *text : std::initializer_list<QWidget *>{m_title, m_detail}) {
        QSizePolicy policy = text->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        text->setSizePolicy(policy);
        text->hide();
    }

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_detail);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(10);
    row->addWidget(m_mark);
    row->addWidget(m_symbol);
    row->addLayout(texts, 1);
}

QString SourceRow::title() const
{
    return m_title->text();
}

QString SourceRow::detail() const
{
    return m_detail->text();
}

QSize SourceRow::sizeHint() const
{
    return layout()->sizeHint();
}

void SourceRow::paintEvent(QPaintEvent *)
{
    // Plain: no bezel and no highlight. Colours come from the palette as it is now, in the enabled tones
    // whatever the row's own state.
    QPalette colors = palette();
    colors.setCurrentColorGroup(isActiveWindow() ? QPalette::Active : QPalette::Inactive);
    QPainter painter(this);
    auto drawSymbol = [&](const QWidget *place, const QString &name, const QColor &color) {
        const QRect area = place->geometry();
        const QRect box(area.x() + (area.width() - kSymbolSize) / 2,
            area.y() + (area.height() - kSymbolSize) / 2,
            kSymbolSize,
            kSymbolSize);
        Symbols::icon(name, color, kSymbolSize).paint(&painter, box);
    };
    if (isChecked())
        drawSymbol(m_mark, QStringLiteral("largecircle.fill.circle"), Looks::accentMark(colors));
    else
        drawSymbol(m_mark, QStringLiteral("circle"), Looks::tertiary(colors));
    drawSymbol(m_symbol, m_icon, Looks::secondary(colors));

    painter.setFont(m_title->font());
    painter.setPen(Looks::primary(colors));
    painter.drawText(m_title->geometry(), Qt::AlignLeft | Qt::AlignVCenter, m_title->text());
    painter.setFont(m_detail->font());
    painter.setPen(TextTones::readable(Looks::secondary(colors), colors));
    painter.drawText(m_detail->geometry(), Qt::AlignLeft | Qt::AlignVCenter, m_detail->shownText());
}

void SourceRow::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ActivationChange)
        update();
}

} // namespace quorl
