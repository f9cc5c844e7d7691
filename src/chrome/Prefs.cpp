/*
 * Reads the application preferences through their setting keys, holds the constant accent-preset
 * and headline-type lists, and converts accent colours between "#RRGGBB" text and QColor. The
 * getters read the store on every call. The lists are built once, on first use, and handed out by
 * reference. Text from hexString read back by colorFromHex gives the same 8-bit colour. Each
 * conversion falls back to the default accent when its input has no six-character or sRGB form.
 */
#include "chrome/Prefs.h"

#include "platform/Defaults.h"

#include <QTextBoundaryFinder>

#include <cmath>

namespace quorl::Prefs
{

bool pairRawJpeg(const Defaults &defaults)
{
    return kPairRawJpeg.read(defaults);
}

bool showHDR(const Defaults &defaults)
{
    return kShowHDR.read(defaults);
}

bool escQuits(const Defaults &defaults)
{
    return kEscQuitsFromGrid.read(defaults);
}

const QList<AccentPreset> &accentPresets()
{
    // A function-local static, initialised once on the first call even when several threads call
    // at once; the reference stays valid for the life of the program.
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

Appearance appearance(const Defaults &defaults)
{
    const QString value = kAppearance.read(defaults);
    // The comparison is exact and case-sensitive, so "Light" or " dark" follows the system.
    if (value == kAppearanceLight)
        return Appearance::light;
    if (value == kAppearanceDark)
        return Appearance::dark;
    return Appearance::system;
}

} // namespace quorl::Prefs

namespace quorl
{

namespace
{

// The same colour as the first preset and kAccentHex's fallback, used when the text has not
// exactly six characters.
constexpr quint64 kDefaultAccentRgb = 0xF0603A;

// User-perceived characters, so that a letter written with a combining mark counts once.
qsizetype characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // The finder starts at position 0, and each later boundary ends one grapheme; at the end
    // toNextBoundary() returns -1, so empty text counts 0.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

int hexDigit(QChar c)
{
    // Only ASCII digits and letters count; other Unicode digits give -1 and end the scan.
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The leading hexadecimal number of text: white space before it is skipped, an "0x" prefix accepted,
// reading stops at the first character that is no digit, and no digit at all gives 0.
quint64 scanHex(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    // mid() returns fewer characters near the end, so a text shorter than two characters simply
    // does not match.
    if (text.mid(i, 2).compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0)
        i += 2; // "0x" without digits after it reads as 0, as the digit "0" alone would
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        const int digit = hexDigit(text.at(i));
        if (digit < 0)
            break;
        // A value whose top four bits would be shifted out saturates at all ones instead of
        // wrapping, and stays there for later digits.
        value = value > (~quint64(0) >> 4) ? ~quint64(0) : (value << 4) | quint64(digit);
    }
    return value;
}

} // namespace

QColor colorFromHex(const QString &text)
{
    QString rest = text.trimmed();
    if (rest.startsWith(QLatin1Char('#')))
        rest.remove(0, 1);
    // Example: "#1a2b3c" leaves "1a2b3c", read as 0x1A2B3C, giving (26, 43, 60). "0x1234" is also
    // six characters and gives (0, 18, 52). "zzzzzz" reads as 0 and gives black, while "#abc"
    // gives the default accent.
    const quint64 value = characterCount(rest) == 6 ? scanHex(rest) : kDefaultAccentRgb;
    // Only the low 24 bits are used; six characters hold at most six hex digits, so no larger
    // value reaches here.
    return QColor::fromRgb(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
}

QString hexString(const QColor &color)
{
    if (!color.isValid())
        return Prefs::kAccentHex.fallback;
    if (color.spec() == QColor::ExtendedRgb) {
        // Wide-gamut components beyond 0...1 have no sRGB form; clamping would store another colour.
        for (const float component : {color.redF(), color.greenF(), color.blueF()}) {
            // The negated form also rejects NaN components, which fail both comparisons.
            if (!(component >= 0.0f && component <= 1.0f))
                return Prefs::kAccentHex.fallback;
        }
    }
    // toRgb() converts other specs (HSV, CMYK and so on) first. Each 0–1 component is rounded to a
    // byte; for example 0.5 gives 127.5, rounded to 128, written "80".
    const QColor rgb = color.toRgb();
    const auto byte = [](float component) {
        return int(std::lround(double(component) * 255.0));
    };
    // Field width 2 in base 16, padded with '0', always gives two digits per channel; toUpper()
    // affects only the letters a–f.
    return QStringLiteral("#%1%2%3")
        .arg(byte(rgb.redF()), 2, 16, QLatin1Char('0'))
        .arg(byte(rgb.greenF()), 2, 16, QLatin1Char('0'))
        .arg(byte(rgb.blueF()), 2, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace quorl
