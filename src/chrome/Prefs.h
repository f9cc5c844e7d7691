#pragma once

// The application-wide preferences: their keys, types and defaults, the Boolean getters code outside
// the views reads, and the constant lists of the General page. Nothing here is cached: every getter
// reads the store again, so a change on the General page takes effect at the next read.

#include "platform/SettingKey.h"

#include <QColor>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorl
{

class Defaults;
class Desktop;

namespace Prefs
{

// The settings of the General page and of the application as a whole, with their types and defaults. A
// value of another type than the key's reads as the default.
inline const SettingKey<QString> kAccentHex{"accentHex", QStringLiteral("#F0603A")}; // "#RRGGBB"
inline constexpr SettingKey<bool> kUseSystemAccent{"useSystemAccent", false};
inline constexpr QLatin1StringView kAppearanceSystem{"system"};
inline constexpr QLatin1StringView kAppearanceLight{"light"};
inline constexpr QLatin1StringView kAppearanceDark{"dark"};
inline const SettingKey<QString> kAppearance{"appearance", QString(kAppearanceSystem)}; // "system", "light", "dark"
inline constexpr double kTintAmountMin = 0.0;
inline constexpr double kTintAmountMax = 0.3;
inline constexpr SettingKey<double> kTintAmount{"tintAmount", 0.0}; // kTintAmountMin...kTintAmountMax
inline constexpr SettingKey<bool> kTintSidebar{"tintSidebar", true};
inline constexpr SettingKey<bool> kTintPhotos{"tintPhotos", true};
inline constexpr SettingKey<bool> kEscQuitsFromGrid{"escQuitsFromGrid", true};
inline constexpr SettingKey<bool> kPairRawJpeg{"pairRawJpeg", true};
inline constexpr SettingKey<bool> kShowReviewProgress{"showReviewProgress", true};
inline constexpr SettingKey<bool> kShowHDR{"showHDR", true};
inline constexpr SettingKey<qint64> kThumbnailCacheLimitMB{"thumbnailCacheLimitMB", 1024}; // megabytes
inline constexpr SettingKey<bool> kUpdateCheckAutomatically{"updateCheckAutomatically", true};
// Absent until a check succeeds, and until an update is dismissed: read with stored().
inline const SettingKey<QDateTime> kUpdateLastCheck{"updateLastCheck", {}};
inline const SettingKey<QString> kUpdateDismissedVersion{"updateDismissedVersion", {}};

// The Boolean getters: a stored Boolean is returned as it is; anything else (absent, a text, a number)
// reads as true. Safe from any thread.
bool pairRawJpeg(const Defaults &defaults);
bool showHDR(const Defaults &defaults);
bool escQuits(const Defaults &defaults); // kEscQuitsFromGrid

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

// The appearance setting as applyAppearance() (chrome/ui/Appearance.h) reads it: exactly "light" or
// "dark" (case-sensitive) choose that look; anything else, absent included, follows the system.
enum class Appearance { system, light, dark };
Appearance appearance(const Defaults &defaults);

// The desktop file that makes Quorl an application of the desktop: "org.quorl.Quorl.desktop".
QString desktopFileName();
// Where the desktop file is installed among the XDG data folders' applications/; empty when it is not.
QString installedDesktopFile();
// The MIME types the desktop file at path declares (its "MimeType" list); empty when unreadable.
QStringList declaredMimeTypes(const QString &desktopFilePath);

// The MIME types Quorl offers to open by default: those the installed desktop file declares, read anew
// on every call, or the fallback photo types when it declares none.
QStringList viewerTypes();
// The same rule over a given declared list: inode/directory and repeated names are skipped, names the
// MIME database does not know are dropped, aliases become their canonical type (once); an empty result
// gives the fallback list (JPEG, PNG, HEIC, HEIF, WebP, TIFF, GIF, BMP, camera raw).
QStringList viewerTypes(const QStringList &declared);

// Which headline types open in Quorl by default (`quorl`) and which open elsewhere or in nothing
// (`others`), both in table order; a type the MIME database does not know is in neither list. Asks the
// desktop for the default applications of all the types at once, so it blocks for a moment: call it off the
// UI thread.
struct ViewerStatus {
    QStringList quorl;
    QStringList others;
};

ViewerStatus defaultViewerStatus(Desktop &desktop);
ViewerStatus defaultViewerStatus(Desktop &desktop, const QList<HeadlineType> &types);

// Makes Quorl the default application for one MIME type the MIME database knows; true when the desktop took
// the request.
bool setDefaultViewer(Desktop &desktop, const QString &mimeType);

// The entry Quorl is packaged with (packaging/org.quorl.Quorl.desktop), as the build read it.
QByteArray packagedDesktopEntry();
// Where the user's own entry goes: $XDG_DATA_HOME/applications/org.quorl.Quorl.desktop.
QString userDesktopFile();
// The user's own entry for the program at path: the packaged entry, its Exec line starting the program by
// its absolute path (quoted by the desktop entry rules) and marked as written by Quorl.
QByteArray userDesktopEntry(const QString &program);
// Makes sure the desktop knows Quorl, so that it can be anybody's default: when no applications folder has
// its entry (a build run from its own folder), or the entry there is one Quorl wrote for another program,
// writes the user's own for the running program. The reason when that failed, none otherwise.
std::optional<QString> installUserDesktopEntry();

// Asks for every type of viewerTypes() in one request, after installUserDesktopEntry(); blocks while the
// request runs (call it off the UI thread). `total` is the count of viewerTypes() read again afterwards; a
// type counts as a success only when the desktop answers Quorl for it afterwards, and `status` is the
// headline types' status in the same answers. Without an entry nothing is requested: `failure` then says
// why, and `status` is what the desktop answers as it is.
struct MakeDefaultResult {
    int successes = 0;
    int total = 0;
    std::optional<QString> failure;
    ViewerStatus status;
};

MakeDefaultResult makeDefaultViewer(Desktop &desktop);

} // namespace Prefs

// The text form of an accent colour and back. colorFromHex never fails: after trimming, one leading
// "#" is dropped, and a rest that is not exactly six characters gives the default accent; otherwise the
// leading hexadecimal digits of the rest (an optional "0x" allowed) are the colour, 0 when there are none.
QColor colorFromHex(const QString &text);
// "#RRGGBB" in upper case; the default accent for an invalid colour or one outside sRGB.
QString hexString(const QColor &color);

} // namespace quorl
