#include "widgets/TextTone.h"

#include "widgets/Alpha.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace quorl::TextTones
{

namespace
{

double channel(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &color)
{
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

// The faded tones start from these opacities of the window text and rise as far as the contrast needs.
constexpr double kSecondaryOpacity = 0.55;
constexpr double kTertiaryOpacity = 0.45;
// A little above the 4.5:1 that text needs, so that rounding in the painted pixels cannot take it below.
constexpr double kMinimumContrast = 4.6;
// Texts also sit on cards and rows filled with a faint coat of the text colour (up to this much).
constexpr double kCardCoat = 0.08;

// Keeps a widget's text colour derived from the palette it inherits.
class TextColorKeeper : public QObject
{
public:
    TextColorKeeper(QWidget *widget, std::function<QColor(const QPalette &)> derive, bool text)
        : QObject(widget)
        , m_widget(widget)
        , m_derive(std::move(derive))
        , m_text(text)
    {
        setObjectName(QStringLiteral("quorlTextColor"));
        widget->installEventFilter(this);
        watchParent();
    }

    void setDerive(std::function<QColor(const QPalette &)> derive, bool text)
    {
        m_derive = std::move(derive);
        m_text = text;
    }

    // A parent that changes only the roles the widget sets itself changes nothing the widget would be told of.
    void watchParent()
    {
        if (m_parent)
            m_parent->removeEventFilter(this);
        m_parent = m_widget->isWindow() ? nullptr : m_widget->parentWidget();
        if (m_parent)
            m_parent->installEventFilter(this);
    }

    void apply()
    {
        if (m_applying)
            return;
        QWidget *parent = m_widget->parentWidget();
        const QPalette inherited =
            parent && !m_widget->isWindow() ? parent->palette() : QApplication::palette(m_widget);
        const QColor color = m_text ? readable(m_derive(inherited), inherited) : m_derive(inherited);
        QPalette palette = m_widget->palette();
        bool same = true;
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
                same = same && palette.color(group, role) == color;
                palette.setColor(group, role, color);
            }
        }
        if (same && m_applied)
            return;
        m_applied = true;
        m_applying = true;
        m_widget->setPalette(palette);
        m_applying = false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_parent && event->type() == QEvent::PaletteChange)
            apply();
        if (watched == m_widget) {
            switch (event->type()) {
            case QEvent::PaletteChange:
                apply();
                break;
            case QEvent::ParentChange:
                watchParent();
                apply();
                break;
            case QEvent::ApplicationPaletteChange:
                // The widgets take the new palette one by one, in no set order: once they all have it.
                QTimer::singleShot(0, this, [this] {
                    apply();
                });
                break;
            default:
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_widget;
    QPointer<QWidget> m_parent;
    std::function<QColor(const QPalette &)> m_derive;
    bool m_text;
    bool m_applying = false;
    bool m_applied = false;
};

// One step of lightness away from the ground, the hue and saturation kept; an opaque ink stays opaque.
QColor awayFrom(const QColor &ink, bool darkGround)
{
    float hue = 0;
    float saturation = 0;
    float lightness = 0;
    float alpha = 1;
    ink.getHslF(&hue, &saturation, &lightness, &alpha);
    lightness = darkGround ? std::min(1.0f, lightness + 0.01f) : std::max(0.0f, lightness - 0.01f);
    return QColor::fromHslF(hue, saturation, lightness, alpha);
}

} // namespace

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor over(const QColor &top, const QColor &bottom)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
        float(top.greenF() * a + bottom.greenF() * (1 - a)),
        float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

QColor readable(QColor ink, const QPalette &palette)
{
    const QColor window = palette.color(QPalette::Window);
    const QColor card = over(withAlpha(palette.color(QPalette::WindowText), kCardCoat), window);
    auto reads = [&](const QColor &color) {
        return contrast(over(color, window), window) >= kMinimumContrast
            && contrast(over(color, card), card) >= kMinimumContrast;
    };
    while (!reads(ink) && ink.alphaF() < 1.0)
        ink.setAlphaF(std::min(1.0f, ink.alphaF() + 0.01f));
    // Opaque and still too close: away from the ground's lightness, keeping the hue.
    const bool darkGround = luminance(window) < 0.18;
    for (int step = 0; step < 100 && !reads(ink); ++step)
        ink = awayFrom(ink, darkGround);
    return ink;
}

QColor color(const QPalette &palette, TextTone tone)
{
    const QColor text = palette.color(QPalette::WindowText);
    switch (tone) {
    case TextTone::primary:
        return readable(text, palette);
    case TextTone::secondary:
        return readable(withAlpha(text, kSecondaryOpacity), palette);
    case TextTone::tertiary:
        return readable(withAlpha(text, kTertiaryOpacity), palette);
    }
    return text;
}

QColor apart(QColor ink, const QList<QColor> &grounds, double ratio)
{
    if (grounds.isEmpty())
        return ink;
    double lightness = 0;
    for (const QColor &ground : grounds)
        lightness += luminance(ground);
    const bool darkGrounds = lightness / double(grounds.size()) < 0.18;
    ink = over(ink, grounds.first());
    auto stands = [&](const QColor &color) {
        return std::all_of(grounds.begin(), grounds.end(), [&](const QColor &ground) {
            return contrast(color, ground) >= ratio;
        });
    };
    for (int step = 0; step < 100 && !stands(ink); ++step)
        ink = awayFrom(ink, darkGrounds);
    return ink;
}

namespace
{

void keepColor(QWidget *widget, std::function<QColor(const QPalette &)> derive, bool text)
{
    if (!widget)
        return;
    auto *keeper = widget->findChild<TextColorKeeper *>(QStringLiteral("quorlTextColor"), Qt::FindDirectChildrenOnly);
    if (keeper)
        keeper->setDerive(std::move(derive), text);
    else
        keeper = new TextColorKeeper(widget, std::move(derive), text);
    keeper->apply();
}

} // namespace

void paintText(QWidget *widget, std::function<QColor(const QPalette &)> derive)
{
    keepColor(widget, std::move(derive), true);
}

void paintLines(QWidget *widget, std::function<QColor(const QPalette &)> derive)
{
    keepColor(widget, std::move(derive), false);
}

void paintText(QWidget *widget, TextTone tone)
{
    paintText(widget, [tone](const QPalette &palette) {
        return color(palette, tone);
    });
}

} // namespace quorl::TextTones
