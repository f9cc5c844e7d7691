/*
 * Builds the compare mode: a row of two panes, or one pane and a placeholder, above a divider and
 * the filmstrip, with the key hints and zoom badge floating at the row's foot. Each pane owns a
 * ZoomableImage on its own zoom surface and a PaneOverlay raised above it. The overlay paints the
 * header capsule and the active border from headerTexts and headerFlag. The active pane lives in
 * the browser's CompareState: a click sets it there, and its change signal repaints the overlays.
 * follow rereads the photos when the browser's state changes, and place positions the floating
 * hints.
 */
#include "viewer/ui/CompareView.h"

#include "appwidgets/PhotoMenu.h"
#include "browserstate/Browser.h"
#include "browserstate/CompareState.h"
#include "browserstate/Panels.h"
#include "browserstate/ZoomState.h"
#include "viewer/ui/Filmstrip.h"
#include "viewer/ui/ZoomBadge.h"
#include "viewer/ui/ZoomableImage.h"
#include "widgets/AccentTint.h"
#include "widgets/Badges.h"
#include "widgets/Looks.h"
#include "widgets/TextTone.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QtMath>

namespace quorl
{

namespace
{

// Both the photo's inset inside a pane and the least margin between the header capsule and the
// pane's sides.
constexpr int kInset = 10;
constexpr int kHeaderTop = 10;
constexpr int kHintsBottom = 12;
constexpr qreal kHeaderBadgeSize = 16;

QFont captionFont(bool bold)
{
    QFont font = QApplication::font();
    // Captions use the application font at 85 % of its point size; the pane label is the bold one.
    font.setPointSizeF(font.pointSizeF() * 0.85);
    font.setBold(bold);
    return font;
}

// The key hints on a half-black capsule.
class Hints : public QWidget
{
public:
    explicit Hints(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAccessibleName(CompareView::hints());
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(captionFont(false));
        // The text's width plus 24 and its height plus 10. paintEvent centres the text in this and
        // rounds the ends with half the height.
        return {metrics.horizontalAdvance(CompareView::hints()) + 24, metrics.height() + 10};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 128));
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.setPen(Qt::white);
        painter.setFont(captionFont(false));
        painter.drawText(rect(), Qt::AlignCenter, CompareView::hints());
    }
};

// Where the header capsule and its flag badge lie in a pane of the width; the badge rectangle is empty for an
// unflagged photo.
struct HeaderGeometry {
    QRect capsule;
    QRectF badge;
};

// Measures the capsule the way PaneOverlay paints it: 24 plus the bold label, 8 plus the badge
// when flagged, then 8 plus each plain text. Example: label 30, badge 16, stars 40 and name 100
// give 24+30+8+16+8+40+8+100 = 234; in a 200-wide pane this is cut to 180, starting at x 10. texts
// must hold at least the label.
HeaderGeometry headerGeometry(const QStringList &texts, Flag flag, int paneWidth)
{
    const QFontMetrics boldMetrics(captionFont(true)), plainMetrics(captionFont(false));
    const QSizeF badge = FlagBadge::sizeFor(flag, kHeaderBadgeSize);
    int width = 24 + boldMetrics.horizontalAdvance(texts.first());
    if (!badge.isEmpty())
        width += 8 + qCeil(badge.width());
    for (qsizetype i = 1; i < texts.size(); ++i)
        width += 8 + plainMetrics.horizontalAdvance(texts.at(i));
    // A capsule cut to the pane squeezes only the last text, which paintEvent elides in the
    // middle.
    width = std::min(width, paneWidth - 2 * kInset);
    HeaderGeometry geometry;
    geometry.capsule = QRect((paneWidth - width) / 2, kHeaderTop, width, plainMetrics.height() + 8);
    if (!badge.isEmpty()) {
        // Starts 10 in, after the label and an 8-pixel gap, exactly where the paint loop would
        // otherwise put the next text; its top is rounded to a whole pixel.
        const qreal x = geometry.capsule.left() + 10 + boldMetrics.horizontalAdvance(texts.first()) + 8;
        geometry.badge = QRectF(QPointF(x, qRound(geometry.capsule.center().y() - badge.height() / 2)), badge);
    }
    return geometry;
}

// The header and the border lie over the photo, so they are drawn by an overlay above the image.
class PaneOverlay : public QWidget
{
public:
    explicit PaneOverlay(ComparePaneView *pane)
        : QWidget(pane)
        , m_pane(pane)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The texts sit on the capsule, not on the window: their tones are made to read there.
        QPalette onCapsule = palette();
        onCapsule.setColor(QPalette::Window, palette().color(QPalette::Base));
        onCapsule.setColor(QPalette::WindowText, palette().color(QPalette::Text));
        const QColor accent = Looks::accentText(onCapsule);
        // The caption's thin strokes paint fainter than its colour: a secondary tone a little further apart.
        const QColor secondary =
            TextTones::apart(Looks::secondary(onCapsule), {onCapsule.color(QPalette::Window)}, 5.5);
        const QStringList texts = m_pane->headerTexts();
        const Flag flag = m_pane->headerFlag();
        const QFont bold = captionFont(true);
        const QFont plain = captionFont(false);
        const QFontMetrics boldMetrics(bold), plainMetrics(plain);
        const HeaderGeometry geometry = headerGeometry(texts, flag, width());
        const QRect capsule = geometry.capsule;
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Base));
        painter.drawRoundedRect(QRectF(capsule), capsule.height() / 2.0, capsule.height() / 2.0);
        int x = capsule.left() + 10;
        painter.setFont(bold);
        painter.setPen(m_pane->isActive() ? accent : secondary);
        painter.drawText(QRect(x, capsule.top(), capsule.right() - x, capsule.height()),
            Qt::AlignVCenter | Qt::AlignLeft,
            texts.first());
        x += boldMetrics.horizontalAdvance(texts.first()) + 8;
        if (!geometry.badge.isEmpty()) {
            FlagBadge::paint(&painter, geometry.badge.topLeft(), flag, kHeaderBadgeSize);
            // Once a badge is drawn, the next text starts 8 pixels after its right edge, rounded
            // up.
            x = qCeil(geometry.badge.right()) + 8;
        }
        painter.setFont(plain);
        for (qsizetype i = 1; i < texts.size(); ++i) {
            // The last text is the file name: drawn in the secondary tone and elided to the room
            // left before the 10-pixel end padding. The stars keep the plain Text colour.
            const bool name = i == texts.size() - 1;
            painter.setPen(name ? secondary : palette().color(QPalette::Text));
            const QRect room(x, capsule.top(), std::max(0, capsule.right() - 10 - x), capsule.height());
            painter.drawText(room,
                Qt::AlignVCenter | Qt::AlignLeft,
                name ? plainMetrics.elidedText(texts.at(i), Qt::ElideMiddle, room.width()) : texts.at(i));
            x += plainMetrics.horizontalAdvance(texts.at(i)) + 8;
        }
        if (m_pane->isActive()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Looks::accentMark(palette()), 2));
            // A 2-pixel pen on a rectangle inset by 1 keeps the whole stroke inside the overlay,
            // in the ring that the image's inset leaves free.
            painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
    }

private:
    ComparePaneView *m_pane;
};

} // namespace

ComparePaneView::ComparePaneView(const PhotoViewParts &parts, ComparePane pane, QWidget *parent)
    : QWidget(parent)
    , m_browser(parts.browser)
    , m_commands(parts.commands)
    , m_pane(pane)
    , m_image(new ZoomableImage(parts.browser,
          parts.sources,
          pane == ComparePane::left ? ZoomSurface::compareLeft : ZoomSurface::compareRight,
          this))
    , m_overlay(new PaneOverlay(this))
{
    setAccessibleName(pane == ComparePane::left ? QStringLiteral("Left") : QStringLiteral("Right"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The pane watches both its image and itself, so a press and release reach eventFilter
    // wherever they land; the overlay ignores the mouse and does not intercept them.
    m_image->installEventFilter(this);
    installEventFilter(this);
    // The header shows the flag and the stars, so the overlay repaints when either changes and
    // when the active pane changes.
    for (auto signal : {&Browser::flagsChanged, &Browser::ratingsChanged})
        connect(&m_browser, signal, m_overlay, qOverload<>(&QWidget::update));
    connect(&m_browser.compare(), &CompareState::activeComparePaneChanged, m_overlay, qOverload<>(&QWidget::update));
}

void ComparePaneView::setPhoto(const QString &photo)
{
    m_photo = photo;
    m_image->setPhoto(photo);
    m_overlay->update();
}

bool ComparePaneView::isActive() const
{
    return m_browser.compare().activeComparePane() == m_pane;
}

QStringList ComparePaneView::headerTexts() const
{
    QStringList texts{m_pane == ComparePane::left ? QStringLiteral("Left") : QStringLiteral("Right")};
    // Ratings above 5 show five stars, and 0 or less shows none. Example: rating 3 appends one
    // text of three star characters.
    const int rating = std::min(m_browser.rating(m_photo), 5);
    if (rating >= 1)
        texts.append(QString(rating, QChar(0x2605)));
    texts.append(QFileInfo(m_photo).fileName());
    return texts;
}

Flag ComparePaneView::headerFlag() const
{
    return m_browser.flag(m_photo);
}

void ComparePaneView::resizeEvent(QResizeEvent *)
{
    // The photo sits kInset in, leaving a ring of the pane's tinted ground around it. The overlay
    // covers the whole pane and is raised so it stays above the image.
    m_image->setGeometry(rect().adjusted(kInset, kInset, -kInset, -kInset));
    m_overlay->setGeometry(rect());
    m_overlay->raise();
}

void ComparePaneView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // darker(108) divides the window colour's brightness by 1.08; the accent tint is then laid
    // over it.
    painter.fillRect(rect(), palette().color(QPalette::Window).darker(108));
    AccentTint::paint(&painter, QRectF(rect()), TintArea::photos, true);
}

bool ComparePaneView::eventFilter(QObject *watched, QEvent *event)
{
    // A press and release in place is a click, which activates the pane; a drag between them pans.
    if (event->type() == QEvent::MouseButtonPress) {
        m_press = static_cast<QMouseEvent *>(event)->position().toPoint();
    } else if (event->type() == QEvent::MouseButtonRelease && m_press) {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        // A move shorter than the platform's drag distance counts as a click. Mouse events are not
        // consumed, so the image still receives them and can pan.
        if ((at - *m_press).manhattanLength() < QApplication::startDragDistance())
            m_browser.compare().setActiveComparePane(m_pane);
        m_press.reset();
    } else if (event->type() == QEvent::ContextMenu && !m_photo.isEmpty()) {
        PhotoMenu::show(m_commands, m_photo, static_cast<QContextMenuEvent *>(event)->globalPos(), false, this);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

CompareView::CompareView(const PhotoViewParts &parts, QWidget *parent)
    : QWidget(parent)
    , m_browser(parts.browser)
    , m_row(new QWidget(this))
    , m_left(new ComparePaneView(parts, ComparePane::left, m_row))
    , m_right(new ComparePaneView(parts, ComparePane::right, m_row))
    , m_placeholder(new QLabel(QStringLiteral("Pick a second photo in the filmstrip"), m_row))
    , m_hints(new Hints(m_row))
    , m_badge(new ZoomBadge(parts.browser, m_row))
    , m_divider(new QFrame(this))
    , m_filmstrip(new Filmstrip(parts, this))
{
    setObjectName(QStringLiteral("compare"));
    setAccessibleName(QStringLiteral("Compare"));
    // m_placeholder is held as a QWidget but created as a QLabel, which is what makes this cast
    // valid.
    auto *label = static_cast<QLabel *>(m_placeholder);
    label->setAlignment(Qt::AlignCenter);
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The row's ground shows as the 2-point line between the panes and behind the placeholder.
    m_row->setAutoFillBackground(true);
    m_row->setBackgroundRole(QPalette::Mid);
    auto *row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    // The 2-pixel spacing lets the row's Mid ground show through as the line between the panes.
    row->setSpacing(2);
    row->addWidget(m_left, 1);
    row->addWidget(m_right, 1);
    // The placeholder and the right pane compete for the second half of the row; follow shows
    // exactly one of the two.
    row->addWidget(m_placeholder, 1);

    static_cast<QFrame *>(m_divider)->setFrameShape(QFrame::HLine);
    m_divider->setFixedHeight(1);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_row, 1);
    column->addWidget(m_divider);
    column->addWidget(m_filmstrip);

    for (auto signal : {&Browser::photosChanged, &Browser::selectionChanged, &Browser::modeChanged})
        connect(&m_browser, signal, this, &CompareView::follow);
    connect(&m_browser.compare(), &CompareState::candidateURLChanged, this, &CompareView::follow);
    connect(&m_browser.panels(), &Panels::showFilmstripChanged, this, &CompareView::follow);
    // Whether the zoom badge shows depends on the zoom, so a zoom change re-places the hints
    // group.
    connect(&m_browser.zoomState(), &ZoomState::zoomChanged, this, &CompareView::place);
    // Sets the initial photos and visibility without waiting for a signal.
    follow();
}

QString CompareView::hints()
{
    return QStringLiteral(
        "\u2190 \u2192 change right photo \u00b7 \u2191 right photo wins \u00b7 click a side, then P / X / 1\u20135 "
        "\u00b7 C or Esc to close");
}

void CompareView::follow()
{
    const QString current = m_browser.current();
    const QString candidate = m_browser.compare().candidate();
    // An empty current photo hides the left pane, and an empty candidate swaps the right pane for
    // the placeholder.
    m_left->setVisible(!current.isEmpty());
    m_left->setPhoto(current);
    m_right->setVisible(!candidate.isEmpty());
    m_right->setPhoto(candidate);
    m_placeholder->setVisible(candidate.isEmpty());
    const bool strip = m_browser.panels().showFilmstrip();
    m_divider->setVisible(strip);
    m_filmstrip->setVisible(strip);
    place();
}

void CompareView::resizeEvent(QResizeEvent *)
{
    place();
}

void CompareView::place()
{
    const QSize hints = m_hints->sizeHint();
    const bool badge = ZoomBadge::isShown(m_browser.zoomState().zoom());
    m_badge->setVisible(badge);
    const QSize badgeSize = badge ? m_badge->sizeHint() : QSize();
    // The hints and badge are centred as one group, 8 pixels apart. Example: with hints 300 wide,
    // badge 50 and a row 1000 wide, the group is 358, left is 321 and the badge starts at 629.
    const int width = hints.width() + (badge ? 8 + badgeSize.width() : 0);
    const int left = (m_row->width() - width) / 2;
    const int top = m_row->height() - kHintsBottom - hints.height();
    m_hints->setGeometry(left, top, hints.width(), hints.height());
    // The hints and badge are children of the row but outside its layout, so they are placed by
    // hand and raised over the panes.
    m_hints->raise();
    if (badge) {
        // The badge is centred vertically on the hints.
        m_badge->setGeometry(left + hints.width() + 8,
            top + (hints.height() - badgeSize.height()) / 2,
            badgeSize.width(),
            badgeSize.height());
        m_badge->raise();
    }
}

} // namespace quorl
