/*
 * Builds the two placeholder views of the detail column, each from a drawn symbol, a headline
 * label and one button, stacked in the middle of the view with equal stretch above and below. Each
 * view's refresh() sets its headline from the Browser. It runs once in the constructor and again
 * on the browser signals that change that text: folderChanged for the empty-folder view, and
 * filterChanged and minRatingChanged for the empty-filter view. The empty-folder button hands off
 * to the FolderOpener, and the empty-filter button resets the browser's flag filter and minimum
 * rating.
 */
#include "app/EmptyStateViews.h"

#include "browserstate/Browser.h"
#include "browsing/FolderOpener.h"
#include "widgets/AccentButton.h"
#include "widgets/Symbols.h"
#include "widgets/TextTone.h"
#include "windowtexts/EmptyStateTexts.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorl
{

namespace
{

// The headline of a placeholder: a little larger than the body text, medium weight.
QFont titleFont(const QFont &base)
{
    QFont font = base;
    // For example, a 13 pt body font gives a 15 pt title, and a 10 pt one gives about 11.5 pt.
    font.setPointSizeF(base.pointSizeF() * 15.0 / 13.0);
    font.setWeight(QFont::Medium);
    return font;
}

// The placeholders' symbols are drawn, so that they look the same under every icon theme (or none).
class Symbol : public QWidget
{
public:
    enum class Kind { photos, filter };

    Symbol(Kind kind, int size, QWidget *parent)
        : QWidget(parent)
        , m_kind(kind)
    {
        // The widget is 8 px larger than the symbol in each direction, and paintEvent draws in an
        // s×s square moved in by 4 px, leaving room for the pen's width; size 44 gives a 52×52
        // widget.
        setFixedSize(size + 8, size + 8);
        // Clicks fall through to the view beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // This recovers the symbol size from the width (52 − 8 = 44). Every coordinate below is a
        // fraction of s, so the drawing scales with it.
        const qreal s = width() - 8;
        // The pen is s/26 wide but never under 1.5: 44 gives about 1.69, and 40 gives about 1.54.
        QPen pen(Symbols::secondaryColor(palette()), qMax<qreal>(1.5, s / 26.0));
        pen.setJoinStyle(Qt::RoundJoin);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.translate(4, 4);
        if (m_kind == Kind::photos) {
            // A photo lying on a second, tilted one.
            painter.save();
            // The back photo is centred at (0.55s, 0.45s) and turned 12 degrees; save/restore
            // keeps the rotation to this one rectangle.
            painter.translate(s * 0.55, s * 0.45);
            painter.rotate(-12);
            painter.drawRoundedRect(QRectF(-s * 0.42, -s * 0.32, s * 0.84, s * 0.62), s * 0.06, s * 0.06);
            painter.restore();
            const QRectF front(s * 0.04, s * 0.3, s * 0.78, s * 0.58);
            // The front photo is filled with the window colour, so it hides the part of the back
            // photo it overlaps. The brush is cleared afterwards, so the hills and the sun stay
            // outlines.
            painter.setBrush(palette().color(QPalette::Window));
            painter.drawRoundedRect(front, s * 0.06, s * 0.06);
            painter.setBrush(Qt::NoBrush);
            QPainterPath hills;
            hills.moveTo(front.left() + s * 0.06, front.bottom() - s * 0.06);
            hills.lineTo(front.left() + s * 0.3, front.top() + s * 0.26);
            hills.lineTo(front.left() + s * 0.46, front.top() + s * 0.4);
            hills.lineTo(front.left() + s * 0.56, front.top() + s * 0.32);
            hills.lineTo(front.right() - s * 0.06, front.bottom() - s * 0.06);
            painter.drawPath(hills);
            painter.drawEllipse(QPointF(front.right() - s * 0.18, front.top() + s * 0.14), s * 0.05, s * 0.05);
        } else {
            // Three lines getting shorter, in a circle.
            painter.drawEllipse(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92));
            // The three lines are centred on c, 0.48s, 0.30s and 0.12s long; for s = 40 that is
            // 19.2, 12 and 4.8 px.
            const qreal c = s / 2;
            painter.drawLine(QPointF(c - s * 0.24, c - s * 0.16), QPointF(c + s * 0.24, c - s * 0.16));
            painter.drawLine(QPointF(c - s * 0.15, c), QPointF(c + s * 0.15, c));
            painter.drawLine(QPointF(c - s * 0.06, c + s * 0.16), QPointF(c + s * 0.06, c + s * 0.16));
        }
    }

private:
    Kind m_kind;
};

// A vertical stack in the middle of the column.
QVBoxLayout *centredStack(QWidget *view, int spacing)
{
    // The outer layout is installed on the view, and the caller fills only the returned inner
    // stack.
    auto *outer = new QVBoxLayout(view);
    outer->addStretch(1);
    auto *stack = new QVBoxLayout;
    stack->setSpacing(spacing);
    stack->setAlignment(Qt::AlignHCenter);
    outer->addLayout(stack);
    outer->addStretch(1);
    return stack;
}

QLabel *centredLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    // Plain text, so a title built from a folder name is never read as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

EmptyFolderView::EmptyFolderView(Browser &browser, FolderOpener &opener, QWidget *parent)
    : QWidget(parent)
    , m_browser(browser)
    , m_opener(opener)
    , m_title(centredLabel(this))
    , m_hint(centredLabel(this))
    , m_open(new FilledAccentButton(QString::fromUtf8(EmptyStateTexts::kOpenFolder), this))
{
    setObjectName(QStringLiteral("emptyFolder"));
    QVBoxLayout *stack = centredStack(this, 14);
    stack->addWidget(new Symbol(Symbol::Kind::photos, 44, this), 0, Qt::AlignHCenter);
    m_title->setFont(titleFont(font()));
    stack->addWidget(m_title);
    m_hint->setText(QString::fromUtf8(EmptyStateTexts::kFolderHint));
    TextTones::paintText(m_hint, TextTone::secondary);
    stack->addWidget(m_hint);

    // The one prominent action: the default button in the accent colour, a size larger than usual. It reads
    // the accent when it paints, so a change of accent or appearance shows at once.
    m_open->setDefault(true);
    // The button is made 8 px taller and 16 px wider than its size hint; a hint of 80×30 gives at
    // least 96×38.
    m_open->setMinimumHeight(m_open->sizeHint().height() + 8);
    m_open->setMinimumWidth(m_open->sizeHint().width() + 16);
    stack->addWidget(m_open, 0, Qt::AlignHCenter);
    connect(m_open, &QPushButton::clicked, this, [this] {
        m_opener.chooseFolder();
    });

    // This first call fills the title before any folderChanged arrives.
    refresh();
    connect(&m_browser, &Browser::folderChanged, this, &EmptyFolderView::refresh);
}

void EmptyFolderView::refresh()
{
    // The argument is true when a folder is open (its path is non-empty), so the headline tells an
    // empty folder from no folder.
    m_title->setText(EmptyStateTexts::emptyFolderTitle(!m_browser.folder().isEmpty()));
}

EmptyFilterView::EmptyFilterView(Browser &browser, QWidget *parent)
    : QWidget(parent)
    , m_browser(browser)
    , m_title(centredLabel(this))
    , m_showAll(new QPushButton(QString::fromUtf8(EmptyStateTexts::kShowAllPhotos), this))
{
    setObjectName(QStringLiteral("emptyFilter"));
    QVBoxLayout *stack = centredStack(this, 12);
    stack->addWidget(new Symbol(Symbol::Kind::filter, 40, this), 0, Qt::AlignHCenter);
    m_title->setFont(titleFont(font()));
    stack->addWidget(m_title);
    stack->addWidget(m_showAll, 0, Qt::AlignHCenter);
    connect(m_showAll, &QPushButton::clicked, this, [this] {
        // Each assignment re-applies the filter keeping the current photo; the second one with both
        // restrictions gone.
        m_browser.setFilter(FlagFilter::all);
        m_browser.setMinRating(0);
    });

    // The title depends on both the flag filter and the minimum rating, so a change to either
    // refreshes it.
    refresh();
    connect(&m_browser, &Browser::filterChanged, this, &EmptyFilterView::refresh);
    connect(&m_browser, &Browser::minRatingChanged, this, &EmptyFilterView::refresh);
}

void EmptyFilterView::refresh()
{
    m_title->setText(EmptyStateTexts::emptyFilterTitle(m_browser.filter(), m_browser.minRating()));
}

} // namespace quorl
