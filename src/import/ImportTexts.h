#pragma once

// The composed texts of the import window, its summary and the tray menu, made from the import's state and
// settings so that every surface words a state the same way.

#include "import/ImportState.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quorl
{

class ImportSettings;

namespace ImportTexts
{

// The pattern tokens as the pattern rows explain them.
inline constexpr const char *kTokenHelp =
    "{YYYY} {YY} {MM} {DD} {hh} {mm} {ss} · {NAME} original name · {EXT} · {TYPE} Photos/Videos · {CARD} card name";
// The skip switch of the import window and the Import settings page, and its rule in a sentence: a file
// counts as imported by its name, size and time, and then its bytes.
inline constexpr const char *kSkipImportedTitle = "Skip files already imported";
inline constexpr const char *kSkipImportedDetail = "Same name, size and time in the destination, then the bytes.";
// The example path while nothing is planned.
inline constexpr const char *kSampleExample = "2026/2026-12-07/IMG_0001.CR3";

// "1 photo", "0 photos", "3 videos": the count and the noun, plural unless the count is exactly 1.
QString counted(qsizetype count, const QString &noun);

// A date as the contents line shows it: abbreviated, without time, in the user's locale ("7 Dec 2026").
QString shortDate(const QDateTime &date);

// What a scan found: "12 photos · 3 videos · 1.5 GB · 7 Dec 2026 – 9 Dec 2026". The photo count is always
// there, videos only when there are some, the dates once when the first and last read the same.
QString contentsLine(const QList<MediaFile> &files);

// The contents line while a scan runs: "Reading NAME… 120 files".
QString readingLine(const QString &sourceName, int scanned);

// The status under the setup: what the plan would copy, or what the phase is doing ("Checking…" while
// files of one name and size are compared byte by byte).
QString newLine(const ImportState &state);

// Under the status while files are skipped: "3 already imported — skipped"; empty for none.
QString alreadyLine(int count);

// Under the status while the scan found entries the plan cannot take: "1 can’t be imported — BAD�.JPG: the
// name isn’t valid text", with ", and 2 more" after the first of several; empty for none.
QString notImportableLine(const QList<NotImportable> &entries);

// Whether the Import button starts anything: a ready plan, not being checked, with new items, or with
// active backup locations to bring every planned file to.
bool canImport(const ImportState &state, const ImportSettings &settings);

// The Import button: "Import 12", "Check Backup" when only the backups have work, else "Import".
QString importTitle(const ImportState &state, const ImportSettings &settings);

// The first planned item's path below its library folder, or the sample while nothing is planned.
QString examplePath(const ImportState &state);

// The summary's headline: "Import stopped", "Imported 12 photos and 3 videos", "Nothing new to import",
// "Nothing could be imported".
QString summaryTitle(const ImportSummary &summary);

// How long the import took, in abbreviated units: "1s" at the least, "45s", "2m 5s", "1h 0m 3s".
QString durationText(double seconds);

// Under the headline: the copied size, " in " and the duration.
QString summarySubtitle(const ImportSummary &summary);

// The headline's symbol: stopped, failures, or done.
QString summarySymbol(const ImportSummary &summary);

// One line of the summary's result list.
struct ResultLine {
    enum class Tint { primary, secondary, orange };

    QString symbol; // empty for a failure text, which stands indented under the line above
    QString text;
    Tint tint = Tint::primary;

    bool operator==(const ResultLine &) const = default;
};

// The summary's result lines in order: skipped, failed and the failure texts, one per backup location, the
// eject result and the folder that received the photos.
QList<ResultLine> resultLines(const ImportSummary &summary, const std::optional<QString> &photoFolder);

// "Card ejected — you can remove it".
inline constexpr const char *kEjected = "Card ejected — you can remove it";

} // namespace ImportTexts

} // namespace quorl
