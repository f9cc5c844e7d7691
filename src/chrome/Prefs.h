#pragma once

// The application-wide preferences: their keys, types and defaults, the Boolean getters code outside
// the views reads, and the constant lists of the General page. Nothing here is cached: every getter
// reads the store again, so a change on the General page takes effect at the next read.

#include <QLatin1StringView>
#include <QList>
#include <QString>

namespace quorl
{

class Defaults;

namespace Prefs
{

// Keys of the settings store, exactly as stored. A value of another type than the one noted reads as
// the default.
inline constexpr QLatin1StringView kAccentHex{"accentHex"}; // string, "#RRGGBB"
inline constexpr QLatin1StringView kUseSystemAccent{"useSystemAccent"}; // Boolean
inline constexpr QLatin1StringView kAppearance{"appearance"}; // string: "system", "light", "dark"
inline constexpr QLatin1StringView kTintAmount{"tintAmount"}; // double, kTintAmountMin...kTintAmountMax
inline constexpr QLatin1StringView kTintSidebar{"tintSidebar"}; // Boolean
inline constexpr QLatin1StringView kTintPhotos{"tintPhotos"}; // Boolean
inline constexpr QLatin1StringView kEscQuitsFromGrid{"escQuitsFromGrid"}; // Boolean
inline constexpr QLatin1StringView kPairRawJpeg{"pairRawJpeg"}; // Boolean
inline constexpr QLatin1StringView kShowReviewProgress{"showReviewProgress"}; // Boolean
inline constexpr QLatin1StringView kShowHDR{"showHDR"}; // Boolean
inline constexpr QLatin1StringView kThumbnailCacheLimitMB{"thumbnailCacheLimitMB"}; // integer, megabytes
inline constexpr QLatin1StringView kUpdateCheckAutomatically{"updateCheckAutomatically"}; // Boolean
inline constexpr QLatin1StringView kUpdateLastCheck{"updateLastCheck"}; // date, absent until a check succeeds
inline constexpr QLatin1StringView kUpdateDismissedVersion{"updateDismissedVersion"}; // string, absent by default

// Defaults of the keys above (the two update keys have none: absent until written).
inline constexpr QLatin1StringView kDefaultAccentHex{"#F0603A"};
inline constexpr bool kDefaultUseSystemAccent = false;
inline constexpr QLatin1StringView kAppearanceSystem{"system"};
inline constexpr QLatin1StringView kAppearanceLight{"light"};
inline constexpr QLatin1StringView kAppearanceDark{"dark"};
inline constexpr QLatin1StringView kDefaultAppearance = kAppearanceSystem;
inline constexpr double kDefaultTintAmount = 0.0;
inline constexpr double kTintAmountMin = 0.0;
inline constexpr double kTintAmountMax = 0.3;
inline constexpr bool kDefaultTintSidebar = true;
inline constexpr bool kDefaultTintPhotos = true;
inline constexpr bool kDefaultEscQuitsFromGrid = true;
inline constexpr bool kDefaultPairRawJpeg = true;
inline constexpr bool kDefaultShowReviewProgress = true;
inline constexpr bool kDefaultShowHDR = true;
inline constexpr int kDefaultThumbnailCacheLimitMB = 1024;
inline constexpr int kThumbnailCacheLimitChoicesMB[] = {256, 512, 1024, 2048, 3072};
inline constexpr bool kDefaultUpdateCheckAutomatically = true;

// The Boolean getters: a stored Boolean is returned as it is; anything else (absent, a text, a number)
// reads as true. Without an argument they read Defaults::standard(); safe from any thread.
bool pairRawJpeg();
bool pairRawJpeg(const Defaults &defaults);
bool showHDR();
bool showHDR(const Defaults &defaults);
bool escQuits(); // "escQuitsFromGrid"
bool escQuits(const Defaults &defaults);

// One accent colour preset of the General page; its identity is its hex text.
struct AccentPreset {
    QString name; // display name, also the swatch's tooltip
    QString hex; // "#" and six upper-case hexadecimal digits

    const QString &id() const { return hex; }
};

// The ten presets in swatch order; the first is the default accent.
const QList<AccentPreset> &accentPresets();

// A photo type named on the General page's default-viewer line: display name and MIME type.
struct HeadlineType {
    QString name;
    QString id; // MIME type
};

// The eleven headline types in the order the default-viewer line names them. "RAW" stands for every
// camera raw format through image/x-dcraw, the type shared-mime-info makes the parent of each of them.
const QList<HeadlineType> &headlineTypes();

} // namespace Prefs
} // namespace quorl
