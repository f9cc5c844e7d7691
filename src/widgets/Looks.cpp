#include "widgets/Looks.h"

#include "widgets/BrandViews.h"
#include "widgets/Symbols.h"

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
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(0.3);
    return color;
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

void paintText(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
}

QCheckBox *makeSwitch()
{
    auto *toggle = new QCheckBox;
    toggle->setText(QString());
    return toggle;
}

} // namespace quorl::Looks
