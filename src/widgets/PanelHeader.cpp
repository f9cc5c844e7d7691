/*
 * Builds a panel's title bar: a symbol and a heavy, letter-spaced title centred between two
 * hairline rules that share the spare width. The rules are a local widget painting a horizontal
 * gradient of the window text colour, transparent at the outer end and 28% opaque beside the
 * title, so the two rules mirror each other. Colours are read from the palette at each paint, so a
 * palette change shows at the next repaint.
 */
#include "widgets/PanelHeader.h"

#include "widgets/SymbolLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

namespace quorl
{

namespace
{

// A hairline that fades out towards the panel's edge and is strongest next to the title.
class Rule : public QWidget
{
public:
    Rule(bool leading, QWidget *parent)
        : QWidget(parent)
        , m_leading(leading)
    {
        // Expanding, and given a stretch of 1 each below, the two rules split whatever width the
        // fixed-size title row leaves over.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(1);
        setMinimumWidth(0);
    }

    // A zero width hint lets the rules shrink to nothing before the title would have to give way.
    QSize sizeHint() const override { return {0, 1}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QColor strong = palette().color(QPalette::WindowText);
        QColor faint = strong;
        strong.setAlphaF(0.28);
        faint.setAlphaF(0);
        // The leading rule sits left of the title: it runs from faint at x = 0 to strong at its
        // right end, next to the title; the trailing rule is its mirror.
        QLinearGradient gradient(0, 0, width(), 0);
        gradient.setColorAt(0, m_leading ? faint : strong);
        gradient.setColorAt(1, m_leading ? strong : faint);
        painter.fillRect(rect(), gradient);
    }

private:
    bool m_leading;
};

} // namespace

PanelHeader::PanelHeader(const QString &title, const QString &symbol, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_symbolLabel(new SymbolLabel(this))
{
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *label = new QLabel(title, this);
    label->setObjectName(QStringLiteral("panelTitle"));
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(14);
    font.setWeight(QFont::ExtraBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 2.4);
    label->setFont(font);
    // The title is never squeezed or cut: only the rules give way.
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The symbol takes the plain window text colour of whatever palette it is given.
    m_symbolLabel->setSymbol(symbol, [](const QPalette &palette) {
        return palette.color(QPalette::WindowText);
    });

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(m_symbolLabel);
    titleRow->addWidget(label);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(14);
    // 36 high inside whatever padding the caller gives it.
    row->addStrut(36);
    // Stretch 1 on both rules and none on the title row keeps the title in the middle.
    row->addWidget(new Rule(true, this), 1);
    row->addLayout(titleRow);
    row->addWidget(new Rule(false, this), 1);
}

} // namespace quorl
