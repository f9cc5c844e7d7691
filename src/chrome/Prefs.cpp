#include "chrome/Prefs.h"

#include "platform/Defaults.h"

namespace quorl::Prefs
{

namespace
{

bool booleanOrTrue(const Defaults &defaults, QLatin1StringView key)
{
    return defaults.boolean(key).value_or(true);
}

} // namespace

bool pairRawJpeg()
{
    return pairRawJpeg(Defaults::standard());
}

bool pairRawJpeg(const Defaults &defaults)
{
    return booleanOrTrue(defaults, kPairRawJpeg);
}

bool showHDR()
{
    return showHDR(Defaults::standard());
}

bool showHDR(const Defaults &defaults)
{
    return booleanOrTrue(defaults, kShowHDR);
}

bool escQuits()
{
    return escQuits(Defaults::standard());
}

bool escQuits(const Defaults &defaults)
{
    return booleanOrTrue(defaults, kEscQuitsFromGrid);
}

const QList<AccentPreset> &accentPresets()
{
    static const QList<AccentPreset> presets{
        {QStringLiteral("Quorl Orange"), QStringLiteral("#F0603A")},
        {QStringLiteral("Amber"), QStringLiteral("#E6A23C")},
        {QStringLiteral("Red"), QStringLiteral("#E0443E")},
        {QStringLiteral("Pink"), QStringLiteral("#E0457B")},
        {QStringLiteral("Violet"), QStringLiteral("#8B5CF6")},
        {QStringLiteral("Indigo"), QStringLiteral("#5856D6")},
        {QStringLiteral("Blue"), QStringLiteral("#2F6FEB")},
        {QStringLiteral("Teal"), QStringLiteral("#1A9BA8")},
        {QStringLiteral("Green"), QStringLiteral("#0F9D74")},
        {QStringLiteral("Graphite"), QStringLiteral("#8E8E93")},
    };
    return presets;
}

const QList<HeadlineType> &headlineTypes()
{
    static const QList<HeadlineType> types{
        {QStringLiteral("JPG"), QStringLiteral("image/jpeg")},
        {QStringLiteral("PNG"), QStringLiteral("image/png")},
        {QStringLiteral("HEIC"), QStringLiteral("image/heic")},
        {QStringLiteral("WebP"), QStringLiteral("image/webp")},
        {QStringLiteral("AVIF"), QStringLiteral("image/avif")},
        {QStringLiteral("JPEG XL"), QStringLiteral("image/jxl")},
        {QStringLiteral("GIF"), QStringLiteral("image/gif")},
        {QStringLiteral("TIFF"), QStringLiteral("image/tiff")},
        {QStringLiteral("BMP"), QStringLiteral("image/bmp")},
        {QStringLiteral("PSD"), QStringLiteral("image/vnd.adobe.photoshop")},
        {QStringLiteral("RAW"), QStringLiteral("image/x-dcraw")},
    };
    return types;
}

} // namespace quorl::Prefs
