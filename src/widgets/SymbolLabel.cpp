#include "widgets/SymbolLabel.h"

#include "widgets/Symbols.h"

#include <QPainter>

#include <algorithm>

namespace quorl
{

SymbolLabel::SymbolLabel(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolLabel::setSymbol(const QString &name, Ink ink, int size, int width)
{
    m_symbol = name;
    m_ink = std::move(ink);
    const bool resized = size != m_size || std::max(width, size) != m_width;
    m_size = size;
    m_width = std::max(width, size);
    if (resized)
        updateGeometry();
    update();
}

QColor SymbolLabel::ink() const
{
    return m_ink ? m_ink(palette()) : palette().color(QPalette::WindowText);
}

QSize SymbolLabel::sizeHint() const
{
    return {m_width, m_size};
}

void SymbolLabel::paintEvent(QPaintEvent *)
{
    if (m_symbol.isEmpty())
        return;
    QPainter painter(this);
    const QRect box((width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size);
    // Drawn through an icon, on a layer of its own: filled symbols cut their marks out of what lies below.
    Symbols::icon(m_symbol, ink(), m_size)
        .paint(&painter, box, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

} // namespace quorl
