/*
 * Draws a panel heading as one row: a horizontal rule, the panel's symbol, the title in heavy
 * 14-pixel letter-spaced type, and a second rule. The symbol is rendered into a pixmap in the
 * palette's text colour, so it is rendered again on each palette change.
 */
#include "import/ui/PanelHeader.h"

#include "app/ui/Symbols.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

namespace quorl
{

namespace
{

// Both rules get stretch 1 in the row, so they split the spare width equally and keep the symbol
// and title centred.
QFrame *rule(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

} // namespace

PanelHeader::PanelHeader(const QString &title, const QString &symbol, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_symbol(symbol)
    , m_symbolLabel(new QLabel(this))
{
    setAccessibleName(title);
    auto *label = new QLabel(title, this);
    label->setObjectName(QStringLiteral("panelTitle"));
    QFont font = label->font();
    font.setPixelSize(14);
    font.setWeight(QFont::Black);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 2.4);
    label->setFont(font);
    renderSymbol();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(rule(this), 1);
    row->addWidget(m_symbolLabel);
    row->addWidget(label);
    row->addWidget(rule(this), 1);
}

void PanelHeader::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Only a palette change alters the colour the pixmap was drawn in, so only that event redraws
    // it.
    if (event->type() == QEvent::PaletteChange)
        renderSymbol();
}

void PanelHeader::renderSymbol()
{
    m_symbolLabel->setPixmap(
        Symbols::icon(m_symbol, palette().color(QPalette::WindowText), 16, 1.25).pixmap(QSize(16, 16)));
}

} // namespace quorl
