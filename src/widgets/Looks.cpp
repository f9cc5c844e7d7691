/*
 * Derives the colours and fonts that controls and labels use from a palette. The accent is the
 * active Highlight colour, and most derived colours pass it or another ink through
 * TextTones::apart. That moves a colour until it reaches a contrast ratio against the given
 * grounds: 3.3 for marks and fills, 4.6 for labels on a fill.
 */
#include "widgets/Looks.h"

#include "widgets/BrandViews.h"
#include "widgets/Symbols.h"
#include "widgets/TextTone.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QLabel>

namespace quorl::Looks
{

QColor accent(const QPalette &palette)
{
    return palette.color(QPalette::Active, QPalette::Highlight);
}

QColor primary(const QPalette &palette)
{
    return palette.color(QPalette::WindowText);
}

QColor secondary(const QPalette &palette)
{
    return Symbols::secondaryColor(palette);
}

QColor tertiary(const QPalette &palette)
{
    return TextTones::color(palette, TextTone::tertiary);
}

QColor orange(const QPalette &palette)
{
    return Theme::dynamic(palette, QColor(0xF0, 0x80, 0x00), QColor(0xFF, 0x9F, 0x0A));
}

QColor destructive(const QPalette &palette)
{
    return TextTones::readable(Theme::dynamic(palette, QColor(0xFF, 0x3B, 0x30), QColor(0xFF, 0x45, 0x3A)), palette);
}

namespace
{

// A little above the 3:1 that controls need, so that rounding in the painted pixels cannot take it below.
constexpr double kControlContrast = 3.3;
// Labels on a chosen fill, a little above the 4.5:1 of text.
constexpr double kLabelContrast = 4.6;

} // namespace

QColor accentText(const QPalette &palette)
{
    return TextTones::readable(accent(palette), palette);
}

QColor accentMark(const QPalette &palette, const QList<QColor> &grounds)
{
    // The window colour is always the first ground, so a mark stands apart from it even when no
    // grounds are passed.
    QList<QColor> all{palette.color(QPalette::Window)};
    all += grounds;
    return markApart(accent(palette), all);
}

QColor markApart(const QColor &ink, const QList<QColor> &grounds)
{
    return TextTones::apart(ink, grounds, kControlContrast);
}

QColor controlEdge(const QPalette &palette)
{
    QColor ink = palette.color(QPalette::WindowText);
    // Window text at 45 % is first blended over the window colour, then moved until it stands
    // 3.3:1 apart from the window, base and button colours.
    ink.setAlphaF(0.45f);
    const QColor window = palette.color(QPalette::Window);
    return TextTones::apart(TextTones::over(ink, window),
        {window, palette.color(QPalette::Base), palette.color(QPalette::Button)},
        kControlContrast);
}

QColor chosenFill(const QPalette &palette, const QList<QColor> &others)
{
    QColor fill = accent(palette);
    // The ratio needed against the other segments rises in steps of 0.1, each step starting from
    // the last fill, until the label chosen for the fill reaches 4.6:1. 21 is the largest contrast
    // ratio two colours can have. If no step gets there, the last fill is returned.
    for (double ratio = kControlContrast; ratio < 21; ratio += 0.1) {
        fill = TextTones::apart(fill, others, ratio);
        if (TextTones::contrast(chosenLabel(fill), fill) >= kLabelContrast)
            break;
    }
    return fill;
}

QColor accentFill(const QPalette &palette)
{
    // The chosen segment's move, away from the label's lightness, with the label fixed to white.
    return TextTones::apart(accent(palette), {QColor(Qt::white)}, kLabelContrast);
}

QColor chosenLabel(const QColor &fill)
{
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    // On a tie the label is white.
    return TextTones::contrast(white, fill) >= TextTones::contrast(black, fill) ? white : black;
}

QFont callout(QFont::Weight weight)
{
    return Theme::font(12, weight);
}

QFont caption()
{
    return Theme::font(11);
}

QFont monospacedCallout()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The system's fixed-width face is set to 12 pixels whatever its own size.
    font.setPixelSize(12);
    return font;
}

void paintText(QWidget *widget, Ink ink)
{
    TextTones::paintText(widget, ink);
}

QCheckBox *makeSwitch()
{
    auto *toggle = new QCheckBox;
    // With no text, only the indicator shows.
    toggle->setText(QString());
    return toggle;
}

} // namespace quorl::Looks
