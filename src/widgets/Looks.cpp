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
    toggle->setText(QString());
    return toggle;
}

} // namespace quorl::Looks
