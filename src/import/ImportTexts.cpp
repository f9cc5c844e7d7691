/*
 * Composes the user-facing texts from the import's state, settings and summary, and returns new
 * strings or result lines without changing anything. Counts go through Counts and sizes through
 * ByteCount, and the parts of one line are joined with a middle dot. newLine, canImport and
 * importTitle read the phase and the checking flag before any plan count, so a scan or a byte
 * comparison in progress never shows counts or enables the button.
 */
#include "import/ImportTexts.h"

#include "import/ImportSettings.h"
#include "platform/ByteCount.h"
#include "platform/Counts.h"
#include "platform/Places.h"
#include "send/Backup.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace quorl::ImportTexts
{

namespace
{

const QString kJoin = QStringLiteral(" · ");

} // namespace

QString counted(qsizetype count, const QString &noun)
{
    // The plural is the noun with "s" appended ("new photo" becomes "new photos"), so only nouns
    // with a regular plural may be passed.
    return Counts::of(count, noun, noun + QLatin1Char('s'));
}

QString shortDate(const QDateTime &date)
{
    // Converted to local time before the date is taken, so a file written near midnight shows the
    // user's calendar day.
    return QLocale::system().toString(date.toLocalTime().date(), QStringLiteral("d MMM yyyy"));
}

QString contentsLine(const QList<MediaFile> &files)
{
    qsizetype photos = 0;
    qint64 bytes = 0;
    for (const MediaFile &file : files) {
        if (file.kind == MediaKind::photo)
            ++photos;
        bytes += file.size;
    }
    QStringList parts{counted(photos, QStringLiteral("photo"))};
    // Videos are the total minus the photos, so any file not of kind photo is counted as a video.
    // For example, 15 files with 12 photos give "3 videos".
    if (const qsizetype videos = files.size() - photos; videos >= 1)
        parts.append(counted(videos, QStringLiteral("video")));
    parts.append(ByteCount::fileText(bytes));
    // The range comes from the first and last entries, which span the scan only because files are
    // sorted by date. An empty list still shows "0 photos" and the size.
    if (!files.isEmpty()) {
        const QString first = shortDate(files.first().date);
        const QString last = shortDate(files.last().date);
        parts.append(first == last ? first : first + QStringLiteral(" – ") + last);
    }
    return parts.join(kJoin);
}

QString readingLine(const QString &sourceName, int scanned)
{
    return QStringLiteral("Reading ") + sourceName + QStringLiteral("… ") + QString::number(scanned)
        + QStringLiteral(" files");
}

QString newLine(const ImportState &state)
{
    // Idle and scanning return fixed texts; ready, importing and done fall through to the plan's
    // counts.
    switch (state.phase()) {
    case ImportState::Phase::idle:
        return QStringLiteral("Insert a card or choose a folder");
    case ImportState::Phase::scanning:
        return QStringLiteral("Reading…");
    default:
        break;
    }
    // While checking, the plan counts the files under comparison as new, so the counts would
    // overstate until the plan is remade.
    if (state.checking())
        return QStringLiteral("Checking…");
    const int photos = state.newPhotoCount();
    const int videos = state.newVideoCount();
    // For example, a plan whose items are all already imported reads "Nothing new to import".
    if (photos + videos == 0)
        return QStringLiteral("Nothing new to import");
    QStringList parts;
    if (photos >= 1)
        parts.append(counted(photos, QStringLiteral("new photo")));
    if (videos >= 1)
        parts.append(counted(videos, QStringLiteral("new video")));
    parts.append(ByteCount::fileText(state.newBytes()));
    return parts.join(kJoin);
}

QString alreadyLine(int count)
{
    // Zero or a negative count gives an empty string, which the caller can treat as no line.
    return count >= 1 ? Counts::number(count) + QStringLiteral(" already imported — skipped") : QString();
}

QString notImportableLine(const QList<NotImportable> &entries)
{
    if (entries.isEmpty())
        return QString();
    // For example, three entries give "3 can’t be imported — " followed by the first entry's text
    // and ", and 2 more".
    QString text = Counts::number(entries.size()) + QStringLiteral(" can’t be imported — ") + entries.first().text();
    if (entries.size() > 1)
        text += QStringLiteral(", and ") + Counts::number(entries.size() - 1) + QStringLiteral(" more");
    return text;
}

bool canImport(const ImportState &state, const ImportSettings &settings)
{
    if (state.phase() != ImportState::Phase::ready || state.checking())
        return false;
    // With nothing new, the import is still allowed when active backups exist and the plan holds
    // items, so already imported files can still reach the backups.
    return !state.newItems().isEmpty() || (!settings.activeBackups().isEmpty() && !state.plan().isEmpty());
}

QString importTitle(const ImportState &state, const ImportSettings &settings)
{
    if (const qsizetype fresh = state.newItems().size(); fresh > 0)
        return QStringLiteral("Import ") + QString::number(fresh);
    // With no new items, canImport is true only through the backup case, so that case is titled
    // "Check Backup"; otherwise a disabled "Import" is shown.
    return canImport(state, settings) ? QStringLiteral("Check Backup") : QStringLiteral("Import");
}

QString examplePath(const ImportState &state)
{
    // The first plan item may be an already imported one; its relative path is shown all the same.
    return state.plan().isEmpty() ? QString::fromUtf8(kSampleExample) : state.plan().first().relative;
}

QString summaryTitle(const ImportSummary &summary)
{
    // A stop takes precedence over any counts, even when files were copied before it.
    if (summary.cancelled)
        return QStringLiteral("Import stopped");
    QStringList parts;
    if (summary.photos >= 1)
        parts.append(counted(summary.photos, QStringLiteral("photo")));
    if (summary.videos >= 1)
        parts.append(counted(summary.videos, QStringLiteral("video")));
    // Nothing copied: no failures means every file was skipped or the plan was empty; any failure
    // means copies were tried and lost.
    if (parts.isEmpty())
        return summary.failed == 0 ? QStringLiteral("Nothing new to import")
                                   : QStringLiteral("Nothing could be imported");
    return QStringLiteral("Imported ") + parts.join(QStringLiteral(" and "));
}

QString durationText(double seconds)
{
    // NaN or infinity from the clock shows the minimum rather than a garbled number.
    if (!std::isfinite(seconds))
        return QStringLiteral("1s");
    // An instant import reads as one second.
    const qint64 total = std::llround(std::max(seconds, 1.0));
    if (total < 60)
        return QString::number(total) + QLatin1Char('s');
    // Example: 3725 seconds gives 1 hour, 2 minutes and 5 seconds, so "1h 2m 5s". Minutes always
    // appear from 60 seconds up, even as "0m".
    const qint64 hours = total / 3600;
    const qint64 minutes = total % 3600 / 60;
    const qint64 rest = total % 60;
    QString text;
    if (hours > 0)
        text = QString::number(hours) + QStringLiteral("h ");
    return text + QString::number(minutes) + QStringLiteral("m ") + QString::number(rest) + QLatin1Char('s');
}

QString summarySubtitle(const ImportSummary &summary)
{
    return ByteCount::fileText(summary.bytes) + QStringLiteral(" in ") + durationText(summary.seconds);
}

QString summarySymbol(const ImportSummary &summary)
{
    // The checks run in order, so a stopped run with failures still shows the stop symbol.
    if (summary.cancelled)
        return QStringLiteral("stop.circle.fill");
    if (summary.failed >= 1)
        return QStringLiteral("exclamationmark.triangle.fill");
    return QStringLiteral("checkmark.circle.fill");
}

QList<ResultLine> resultLines(const ImportSummary &summary, const std::optional<QString> &photoFolder)
{
    using Tint = ResultLine::Tint;
    QList<ResultLine> lines;
    // The result lines follow a fixed order: skipped, failed, failure texts, backups, eject, then
    // the folder.
    if (summary.skipped >= 1)
        lines.append({QStringLiteral("arrow.uturn.right"),
            QString::number(summary.skipped) + QStringLiteral(" already imported — skipped"),
            Tint::primary});
    if (summary.failed >= 1)
        lines.append({QStringLiteral("xmark.octagon"),
            QString::number(summary.failed) + QStringLiteral(" couldn’t be copied"),
            Tint::orange});
    // Each stored failure text gets an empty symbol, which sets it indented under the failed line.
    for (const QString &failure : summary.failures)
        lines.append({QString(), failure, Tint::secondary});
    for (const BackupResult &backup : summary.backups) {
        // The skip text is appended directly to the name. When it is empty, for a location that is
        // not connected with no skip reason, the not-connected wording is used instead.
        if (!backup.connected) {
            const QString why = Backup::skipText(backup.skip);
            lines.append({QStringLiteral("externaldrive.badge.xmark"),
                backup.name + (why.isEmpty() ? Backup::skipText(BackupSkip::notConnected) : why),
                Tint::secondary});
            continue;
        }
        // For example, "Drive: 5 backed up · 2 already there · 1 failed"; zero counts of already
        // there and failed are left out.
        QString text =
            backup.name + QStringLiteral(": ") + QString::number(backup.copied) + QStringLiteral(" backed up");
        if (backup.alreadyThere >= 1)
            text += kJoin + QString::number(backup.alreadyThere) + QStringLiteral(" already there");
        if (backup.failed >= 1)
            text += kJoin + QString::number(backup.failed) + QStringLiteral(" failed");
        // It took part, then its disk stopped answering: what it holds, and why it holds no more.
        if (backup.skip == BackupSkip::noAnswer) {
            lines.append({QStringLiteral("externaldrive.badge.exclamationmark"),
                text + QStringLiteral(", then didn’t answer in time"),
                Tint::orange});
            continue;
        }
        // Backups with any failed copy turn orange; the others stay secondary with a checkmark.
        if (backup.failed == 0)
            lines.append({QStringLiteral("externaldrive.badge.checkmark"), text, Tint::secondary});
        else
            lines.append({QStringLiteral("externaldrive.badge.exclamationmark"), text, Tint::orange});
    }
    if (summary.ejected)
        lines.append({QStringLiteral("eject"), QString::fromUtf8(kEjected), Tint::primary});
    if (summary.ejectError)
        lines.append({QStringLiteral("eject"), QStringLiteral("Couldn’t eject: ") + *summary.ejectError, Tint::orange});
    // When there is a photo folder, its line comes last and is shown through Places::tildePath.
    if (photoFolder)
        lines.append({QStringLiteral("folder"), Places::tildePath(*photoFolder), Tint::secondary});
    return lines;
}

} // namespace quorl::ImportTexts
