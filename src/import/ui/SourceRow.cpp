#include "import/ui/SourceRow.h"

#include "widgets/ElidedLabel.h"
#include "widgets/Looks.h"
#include "widgets/Symbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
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
    , m_mark(new QLabel(this))
    , m_symbol(new QLabel(this))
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
    renderSymbols();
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
    // Plain: no bezel and no highlight; the children draw the row.
}

void SourceRow::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        renderSymbols();
}

void SourceRow::renderSymbols()
{
    const QPalette &colors = palette();
    if (isChecked())
        Symbols::show(m_mark, QStringLiteral("largecircle.fill.circle"), Looks::accent(colors), 16);
    else
        Symbols::show(m_mark, QStringLiteral("circle"), Looks::tertiary(colors), 16);
    Symbols::show(m_symbol, m_icon, Looks::secondary(colors), 16, 18);
    QPalette detailColors = m_detail->palette();
    detailColors.setColor(QPalette::WindowText, Looks::secondary(colors));
    m_detail->setPalette(detailColors);
}

} // namespace quorl
