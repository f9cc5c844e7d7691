/*
 * A zoom readout: a label with the shared zoom factor and a Fit button, in a row over a dark pill
 * that paintEvent draws. The constructor wires the button to reset the browser's zoom state,
 * connects zoomChanged to follow() and calls follow() once, so a badge made while the photo is
 * already zoomed starts in step. follow() is the one place that sets the text, the size and the
 * visibility.
 */
#include "viewer/ui/ZoomBadge.h"

#include "browserstate/Browser.h"
#include "browserstate/ZoomState.h"
#include "commands/KeyHints.h"
#include "widgets/Badges.h"
#include "widgets/Tip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace quorl
{

namespace
{

constexpr qreal kFontPixels = 12; // the callout size

} // namespace

ZoomBadge::ZoomBadge(Browser &browser, QWidget *parent)
    : QWidget(parent)
    , m_browser(browser)
    , m_label(new QLabel(this))
    , m_fit(new QToolButton(this))
{
    // With no system background and a translucent one, only the pill drawn in paintEvent covers
    // what lies below, and the corners outside it show through.
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("zoomBadge"));
    const QFont font = badgeFont(kFontPixels, QFont::Medium);
    m_label->setFont(font);
    m_label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_label->setAccessibleName(QStringLiteral("Zoom"));
    m_fit->setText(QStringLiteral("Fit"));
    m_fit->setFont(font);
    m_fit->setAccessibleName(QStringLiteral("Fit"));
    tip(m_fit, QStringLiteral("Zoom to fit ") + CommandSet::keyHint(CommandId::zoomToFit));
    m_fit->setFocusPolicy(Qt::NoFocus);
    m_fit->setCursor(Qt::ArrowCursor);
    m_fit->setStyleSheet(QStringLiteral("QToolButton { color: white; border: none; border-radius: 9px;"
                                        " padding: 2px 8px; background: rgba(255, 255, 255, 46); }"
                                        "QToolButton:pressed { background: rgba(255, 255, 255, 90); }"));
    // Fit acts on the shared zoom state, not on the badge itself.
    connect(m_fit, &QToolButton::clicked, this, [this] {
        m_browser.zoomState().reset();
    });

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);
    row->addWidget(m_label, 0, Qt::AlignVCenter);
    row->addWidget(m_fit, 0, Qt::AlignVCenter);

    connect(&m_browser.zoomState(), &ZoomState::zoomChanged, this, &ZoomBadge::follow);
    follow();
}

QString ZoomBadge::text(double zoom)
{
    // One decimal and the multiplication sign: 2.5 gives "2.5×".
    return QString::number(zoom, 'f', 1) + QChar(0x00D7);
}

QString ZoomBadge::label() const
{
    return m_label->text();
}

void ZoomBadge::follow()
{
    const double zoom = m_browser.zoomState().zoom();
    const bool shown = isShown(zoom);
    if (shown) {
        m_label->setText(text(zoom));
        // The text width changes with the digits (9.9× to 10.0×), so the widget takes its layout's
        // size again before it shows.
        adjustSize();
    }
    setVisible(shown);
    // Raised only when shown, so that it lies above siblings stacked after it.
    if (shown)
        raise();
}

void ZoomBadge::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 140));
    const QRectF r = QRectF(rect());
    // A radius of half the height turns the rectangle into a capsule with round ends.
    painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}

} // namespace quorl
