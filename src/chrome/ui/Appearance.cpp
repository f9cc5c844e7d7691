#include "chrome/ui/Appearance.h"

#include "widgets/ControlStyle.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace quorl::Prefs
{

namespace
{

const QLatin1StringView kFusion{"Fusion"};

// The dark variant of the Fusion palette: the colours Fusion derives from a dark window colour, so
// that light and dark differ in nothing but lightness.
QPalette fusionDarkPalette()
{
    const QColor windowText(240, 240, 240);
    const QColor window(50, 50, 50);
    const QColor light = window.lighter(150);
    const QColor mid = window.darker(130);
    const QColor midlight = mid.lighter(110);
    const QColor base = window.darker(140);
    const QColor dark = window.darker(150);
    const QColor shadow = dark.darker(135);
    const QColor highlight(48, 140, 198);
    const QColor disabledText(130, 130, 130);
    QColor placeholder = windowText;
    placeholder.setAlpha(128);

    QPalette palette(windowText, window, light, dark, mid, windowText, base);
    palette.setBrush(QPalette::Midlight, midlight);
    palette.setBrush(QPalette::Button, window);
    palette.setBrush(QPalette::ButtonText, windowText);
    palette.setBrush(QPalette::Shadow, shadow);
    palette.setBrush(QPalette::HighlightedText, windowText);
    palette.setBrush(QPalette::Highlight, highlight);
    palette.setBrush(QPalette::Link, highlight.lighter(130));
    palette.setBrush(QPalette::LinkVisited, highlight.lighter(110));
    palette.setBrush(QPalette::AlternateBase, base.lighter(115));
    palette.setBrush(QPalette::ToolTipBase, window.lighter(120));
    palette.setBrush(QPalette::ToolTipText, windowText);
    palette.setBrush(QPalette::PlaceholderText, placeholder);
    palette.setBrush(QPalette::Disabled, QPalette::Text, disabledText);
    palette.setBrush(QPalette::Disabled, QPalette::WindowText, disabledText);
    palette.setBrush(QPalette::Disabled, QPalette::ButtonText, disabledText);
    palette.setBrush(QPalette::Disabled, QPalette::Base, window);
    palette.setBrush(QPalette::Disabled, QPalette::Highlight, QColor(145, 145, 145));
    palette.setBrush(QPalette::Disabled, QPalette::Shadow, shadow.lighter(150));
    return palette;
}

// The style of that name under the application's marks (ControlStyle).
void useStyle(const QString &name)
{
    const auto *current = qobject_cast<const ControlStyle *>(QApplication::style());
    if (current && current->baseName().compare(name, Qt::CaseInsensitive) == 0)
        return;
    if (QStyle *style = QStyleFactory::create(name))
        QApplication::setStyle(new ControlStyle(style));
}

} // namespace

void applyAppearance(Appearance appearance)
{
    // The desktop's own style, noted before the first switch replaces it.
    static const QString systemStyle = [] {
        const auto *ours = qobject_cast<const ControlStyle *>(QApplication::style());
        return ours ? ours->baseName() : QApplication::style()->name();
    }();
    switch (appearance) {
    case Appearance::light:
        useStyle(kFusion);
        QApplication::setPalette(QApplication::style()->standardPalette());
        break;
    case Appearance::dark:
        useStyle(kFusion);
        QApplication::setPalette(fusionDarkPalette());
        break;
    case Appearance::system:
        useStyle(systemStyle);
        // A palette that sets nothing: the application takes the platform theme's palette again.
        QApplication::setPalette(QPalette());
        break;
    }
}

} // namespace quorl::Prefs
