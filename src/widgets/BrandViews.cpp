/*
 * Paints the brand and chrome views and works out every colour from the palette handed in at paint
 * time. Theme picks a light or dark variant by the window colour's lightness, and BrandInk and
 * Embossed supply the colour pairs. The pressed-in look is three draws: the shade half a point up,
 * the highlight one point down, then the ink on top. Embossed draws its text that way directly,
 * while EmbossedLogo first renders the mark and word into an ink-only image and recolours that
 * image's alpha for the two edges. CapsHeader copies its container's secondary colour into its own
 * palette again whenever its palette or parent changes.
 */
#include "widgets/BrandViews.h"

#include "widgets/LensQMark.h"
#include "widgets/Symbols.h"
#include "widgets/Tip.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

#include <cmath>

namespace quorl
{

namespace
{

QColor black(double alpha)
{
    return QColor::fromRgbF(0, 0, 0, float(alpha));
}

QColor white(double alpha)
{
    return QColor::fromRgbF(1, 1, 1, float(alpha));
}

// A picture of only the alpha of image, in one colour.
QImage recoloured(const QImage &image, const QColor &color)
{
    // SourceIn keeps each pixel's alpha (times the fill colour's own alpha) and replaces its
    // colour, so antialiased edges survive the recolouring.
    QImage out = image;
    QPainter painter(&out);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(out.rect(), color);
    return out;
}

// The pressed-in look: the shade half a point above, the highlight one point below, the ink on top.
void paintPressed(QPainter &painter, const QPointF &at, const QImage &inked, const QPalette &palette)
{
    // The ink goes last so it covers both edges where they overlap, leaving only the offset
    // slivers of shade and highlight visible.
    painter.drawImage(at + QPointF(0, -0.5), recoloured(inked, Embossed::shade(palette)));
    painter.drawImage(at + QPointF(0, 1), recoloured(inked, Embossed::highlight(palette)));
    painter.drawImage(at, inked);
}

} // namespace

// ---- Theme ----

namespace Theme
{

bool isDark(const QPalette &palette)
{
    // Lightness runs from 0 to 255, so a window colour such as #202020 (lightness 32) counts as
    // dark.
    return palette.color(QPalette::Window).lightness() < 128;
}

QColor dynamic(const QPalette &palette, const QColor &light, const QColor &dark)
{
    return isDark(palette) ? dark : light;
}

QFont font(qreal pixels, QFont::Weight weight)
{
    // Starting from the application font keeps its family. A point is 96/72 pixels, so the 0.75
    // factor below turns 13 pixels into 9.75 points.
    QFont f = QApplication::font();
    // Points at the usual 96 dpi: the desktop's font scaling still applies.
    f.setPointSizeF(pixels * 0.75);
    f.setWeight(weight);
    return f;
}

} // namespace Theme

// ---- BrandInk ----

QColor BrandInk::titleBar(const QPalette &palette)
{
    return Theme::dynamic(palette, black(0.28), white(0.30));
}

QColor BrandInk::status(const QPalette &palette)
{
    return Theme::dynamic(palette, black(0.32), white(0.30));
}

// ---- Embossed ----

Embossed::Embossed(const QString &text, double strength, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_strength(strength)
{
    // The accessible name is kept equal to the shown text, and setText keeps the two in step.
    setAccessibleName(text);
}

void Embossed::setText(const QString &text)
{
    m_text = text;
    setAccessibleName(text);
    // The size hint depends on the text, so the layout is told before the repaint.
    updateGeometry();
    update();
}

QColor Embossed::ink(const QPalette &palette, double strength)
{
    // Strength multiplies only the opacity: a strength of 2 under a light palette gives black at
    // 0.32.
    return Theme::dynamic(palette, black(0.16 * strength), white(0.14 * strength));
}

QColor Embossed::highlight(const QPalette &palette)
{
    return Theme::dynamic(palette, white(0.85), white(0.05));
}

QColor Embossed::shade(const QPalette &palette)
{
    return Theme::dynamic(palette, black(0.10), black(0.55));
}

void Embossed::paintText(
    QPainter &painter, const QRectF &rect, int flags, const QString &text, double strength, const QPalette &palette)
{
    // Save and restore keep the pen changes from leaking into the caller's painter.
    painter.save();
    const auto draw = [&](const QPointF &offset, const QColor &color) {
        painter.setPen(color);
        painter.drawText(rect.translated(offset), flags, text);
    };
    draw(QPointF(0, -0.5), shade(palette));
    draw(QPointF(0, 1), highlight(palette));
    draw(QPointF(0, 0), ink(palette, strength));
    painter.restore();
}

QSize Embossed::sizeHint() const
{
    const QSize text = fontMetrics().size(Qt::TextSingleLine, m_text);
    // Two extra points of height make room for the shade's half point above and the highlight's
    // point below.
    return text + QSize(0, 2);
}

void Embossed::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    paintText(painter, QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, m_text, m_strength, palette());
}

// ---- EmbossedLogo ----

EmbossedLogo::EmbossedLogo(double scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
{
    setAccessibleName(QStringLiteral("Quorl"));
    // Fixed policy means the widget takes exactly its size hint, which grows with m_scale.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont EmbossedLogo::wordFont() const
{
    QFont f = Theme::font(21 * m_scale, QFont::DemiBold);
    // The letter tightening scales with the logo, so every scale keeps the same proportions.
    f.setLetterSpacing(QFont::AbsoluteSpacing, -0.5 * m_scale);
    return f;
}

QSize EmbossedLogo::sizeHint() const
{
    const QFontMetricsF metrics(wordFont());
    const double mark = 26 * m_scale;
    // The width is the 26-point mark, a 6-point gap and the word's advance, all times the scale;
    // at scale 1 that is 32 plus the word.
    const double width = mark + 6 * m_scale + metrics.horizontalAdvance(QStringLiteral("quorl"));
    // One point of room below for the highlight, half a point above for the shade.
    return QSizeF(width, std::max(mark, metrics.height()) + 2).toSize() + QSize(1, 0);
}

QImage EmbossedLogo::inkImage(const QColor &ink, qreal devicePixelRatio) const
{
    const QSize size = sizeHint();
    // The buffer is sized in device pixels, and setting its ratio keeps painting and drawImage in
    // logical units.
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    // A transparent start means only the mark and word carry alpha, which recoloured() depends on
    // for the edges.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double mark = 26 * m_scale;
    // The centre leaves out the 2 edge points and shifts by the half-point shade: a height of 30
    // gives 14.5.
    const double centreY = (size.height() - 2) / 2.0 + 0.5;
    LensQMark::paint(painter, QRectF(0, centreY - mark / 2, mark, mark), ink);
    painter.setFont(wordFont());
    painter.setPen(ink);
    // The word's box starts after the mark and gap and stops one point short of the bottom, the
    // room kept for the highlight.
    const QRectF word(mark + 6 * m_scale, 0, size.width() - mark - 6 * m_scale, size.height() - 1);
    painter.drawText(word, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QStringLiteral("quorl"));
    return image;
}

void EmbossedLogo::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The image is rebuilt on every paint from the current palette's ink, so an appearance switch
    // needs no stored state.
    const QImage inked = inkImage(Embossed::ink(palette(), 1.0), devicePixelRatioF());
    const QSize hint = sizeHint();
    // The logo is drawn at its hint size, centred in whatever extra room the widget was given.
    paintPressed(painter, QPointF((width() - hint.width()) / 2.0, (height() - hint.height()) / 2.0), inked, palette());
}

// ---- CapsHeader ----

CapsHeader::CapsHeader(const QString &title, QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    QFont f = Theme::font(10.5, QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.9);
    setFont(f);
    setTitle(title);
    // At construction there may be no parent yet, so applyPalette falls back to the application
    // palette.
    applyPalette();
}

void CapsHeader::setTitle(const QString &title)
{
    setText(title.toUpper());
}

void CapsHeader::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // A new parent means a new inherited palette, so the secondary colour is taken again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        applyPalette();
}

void CapsHeader::applyPalette()
{
    // The secondary colour of the palette the header is in, worked out again when that palette changes.
    QPalette inherited = parentWidget() ? parentWidget()->palette() : QApplication::palette();
    const QColor secondary = Symbols::secondaryColor(inherited);
    // setPalette sends a PaletteChange that comes back into changeEvent. Once the colour already
    // matches, this return ends that round trip.
    if (palette().color(QPalette::WindowText) == secondary)
        return;
    QPalette own = palette();
    own.setColor(QPalette::WindowText, secondary);
    setPalette(own);
}

// ---- TitleBarMark ----

TitleBarMark::TitleBarMark(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("titleBarMark"));
    // The fixed size matches the sizeHint.
    setFixedSize(28, 28);
    tip(this, QStringLiteral("Quorl"));
}

void TitleBarMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    LensQMark::paint(painter, QRectF(rect()), BrandInk::titleBar(palette()));
}

// ---- WindowBrandTitle ----

namespace
{

QFont brandTitleFont()
{
    // One shared font makes sizeHint measure exactly what paintEvent draws.
    return Theme::font(13, QFont::DemiBold);
}

} // namespace

WindowBrandTitle::WindowBrandTitle(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("windowBrandTitle"));
    setAccessibleName(QStringLiteral("Quorl"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize WindowBrandTitle::sizeHint() const
{
    // These take the same arguments paintEvent passes, so the hint fits the drawing.
    return LensQMark::sizeWithWord(20, 3, brandTitleFont(), QStringLiteral("Quorl"));
}

void WindowBrandTitle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    LensQMark::paintWithWord(painter,
        QRectF(rect()),
        20,
        3,
        brandTitleFont(),
        QStringLiteral("Quorl"),
        palette().color(QPalette::WindowText));
}

} // namespace quorl
