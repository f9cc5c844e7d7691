// quorl-probe import: an import planned and run headless by the import's planner and runner, its plan and result as
// JSON.
#include "Probe.h"
#include "ProbeBrowser.h"
#include "chrome/JobProgress.h"
#include "import/ImportPlanner.h"
#include "import/ImportRunner.h"
#include "import/ImportSettings.h"
#include "import/ImportState.h"
#include "import/ImportTexts.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QMutex>
#include <QSemaphore>

#include <functional>

namespace quorl::probe
{

namespace
{

// Printed when parsing fails.
constexpr const char *kUsage = "usage: quorl-probe import SOURCE --library DIR [--backup DIR]… [--pattern P] "
                               "[--skip on|off] [--stop-after N] [--set key=value …] [--settings FILE]";

// Absent pattern and skip leave the settings as they are; stopAfter -1 means never press Stop.
struct Request {
    QString source;
    QString library;
    QStringList backups;
    std::optional<QString> pattern;
    std::optional<bool> skip;
    int stopAfter = -1;
};

// An option that needs a value takes the next argument. An option at the end with no value, or any
// unknown "--" word, fails in the branch below. So does a second positional argument. Paths are
// made absolute and cleaned: "card --library lib --backup b1 --backup b2" gives two backups.
std::optional<Request> parse(const QStringList &args)
{
    Request request;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--library") && hasValue) {
            request.library = QDir::cleanPath(QFileInfo(args.at(++i)).absoluteFilePath());
        } else if (arg == QLatin1String("--backup") && hasValue) {
            request.backups.append(QDir::cleanPath(QFileInfo(args.at(++i)).absoluteFilePath()));
        } else if (arg == QLatin1String("--pattern") && hasValue) {
            request.pattern = args.at(++i);
        } else if (arg == QLatin1String("--skip") && hasValue) {
            const QString value = args.at(++i);
            if (value != QLatin1String("on") && value != QLatin1String("off"))
                return std::nullopt;
            request.skip = value == QLatin1String("on");
        } else if (arg == QLatin1String("--stop-after") && hasValue) {
            bool ok = false;
            request.stopAfter = args.at(++i).toInt(&ok);
            // Non-numbers and values below 1 are refused.
            if (!ok || request.stopAfter < 1)
                return std::nullopt;
        } else if (arg.startsWith(QLatin1String("--")) || !request.source.isEmpty()) {
            return std::nullopt;
        } else {
            request.source = QDir::cleanPath(QFileInfo(arg).absoluteFilePath());
        }
    }
    // Both SOURCE and --library are required.
    if (request.source.isEmpty() || request.library.isEmpty())
        return std::nullopt;
    return request;
}

// Checks done() between event batches that wait at most 50 ms each. It returns false only when
// done() is still false after the deadline has passed.
bool waitUntil(const std::function<bool()> &done, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

QJsonObject planState(const ImportState &state, const ImportSettings &settings)
{
    QJsonArray items;
    for (const ImportItem &item : state.plan()) {
        // Sizes go out as double because JSON numbers are doubles.
        items.append(QJsonObject{{QStringLiteral("source"), item.file.url},
            {QStringLiteral("relative"), item.relative},
            {QStringLiteral("size"), double(item.file.size)},
            {QStringLiteral("alreadyImported"), item.alreadyImported}});
    }
    QJsonArray notImportable;
    for (const NotImportable &entry : state.notImportable()) {
        notImportable.append(QJsonObject{{QStringLiteral("source"), entry.url},
            {QStringLiteral("folder"), entry.folder},
            {QStringLiteral("reason"), entry.reason}});
    }
    return QJsonObject{{QStringLiteral("items"), items},
        {QStringLiteral("notImportable"), notImportable},
        {QStringLiteral("notImportableLine"), ImportTexts::notImportableLine(state.notImportable())},
        {QStringLiteral("new"), int(state.newItems().size())},
        {QStringLiteral("already"), state.alreadyCount()},
        {QStringLiteral("newBytes"), double(state.newBytes())},
        {QStringLiteral("status"), ImportTexts::newLine(state)},
        {QStringLiteral("alreadyLine"), ImportTexts::alreadyLine(state.alreadyCount())},
        {QStringLiteral("button"), ImportTexts::importTitle(state, settings)}};
}

QJsonObject summaryState(const ImportState &state)
{
    // Dereferenced without a check; called only after the import's phase is done.
    const ImportSummary &summary = *state.summary();
    QJsonArray backups;
    for (const BackupResult &backup : summary.backups) {
        backups.append(QJsonObject{{QStringLiteral("name"), backup.name},
            {QStringLiteral("connected"), backup.connected},
            {QStringLiteral("copied"), backup.copied},
            {QStringLiteral("alreadyThere"), backup.alreadyThere},
            {QStringLiteral("failed"), backup.failed}});
    }
    QJsonArray lines;
    for (const ImportTexts::ResultLine &line : ImportTexts::resultLines(summary, state.importedPhotoFolder()))
        lines.append(line.text);
    return QJsonObject{{QStringLiteral("photos"), summary.photos},
        {QStringLiteral("videos"), summary.videos},
        {QStringLiteral("skipped"), summary.skipped},
        {QStringLiteral("failed"), summary.failed},
        {QStringLiteral("failures"), QJsonArray::fromStringList(summary.failures)},
        {QStringLiteral("bytes"), double(summary.bytes)},
        {QStringLiteral("backups"), backups},
        {QStringLiteral("cancelled"), summary.cancelled},
        {QStringLiteral("title"), ImportTexts::summaryTitle(summary)},
        {QStringLiteral("subtitle"), ImportTexts::summarySubtitle(summary)},
        {QStringLiteral("lines"), lines}};
}

// setUp() runs before parse() so that --set and --settings are already removed; parse() would
// otherwise reject them as unknown options.
int runImportCommand(QStringList args)
{
    ProbeBrowser probe;
    if (!probe.setUp(args))
        return 2;
    const std::optional<Request> request = parse(args);
    if (!request) {
        err(QString::fromUtf8(kUsage));
        return 2;
    }
    if (!QFileInfo(request->source).isDir()) {
        err(QStringLiteral("quorl-probe: no folder at ") + request->source);
        return 2;
    }
    ImportSettings &settings = probe.context().importSettings();
    ImportState &state = probe.context().importState();
    ImportPlanner &planner = probe.context().importPlanner();
    ImportRunner &runner = probe.context().importRunner();
    // Photos and videos both go into the library, with separate videos off.
    settings.setPhotoFolder(request->library);
    settings.setVideoFolder(request->library);
    settings.setSeparateVideos(false);
    settings.setEjectAfter(false); // a probe never ejects anything
    if (request->pattern)
        settings.setFolderPattern(*request->pattern);
    if (request->skip)
        settings.setSkipImported(*request->skip);
    QList<SendLocation> backups;
    for (const QString &backup : request->backups)
        backups.append(SendLocation::forFolder(backup));
    settings.setBackups(backups);
    // Backups are enabled only when at least one --backup was given.
    settings.setBackupEnabled(!backups.isEmpty());

    // The Stop button, pressed once the Nth library copy is done: the first copy waits until the flag is at
    // hand, so the stop comes exactly after N.
    QMutex lock;
    // Stored on the main thread after startImport() and read by the copier under the lock.
    JobWatchPtr stop;
    QSemaphore flagReady;
    int copies = 0;
    if (request->stopAfter > 0) {
        // The copier captures locals by reference; this holds because the function waits for the
        // import to finish before returning.
        runner.setCopier([&](const QString &from, const QString &to, bool skip, const FileTransfer::Step &step) {
            // The first copy blocks on the semaphore until the main thread has stored the watch
            // and released it, so stop is set before any count can reach N.
            if (copies == 0)
                flagReady.acquire();
            const ImportWork::CopyResult result = ImportWork::watchedCopy(from, to, skip, step);
            QMutexLocker locked(&lock);
            // With --stop-after 3, the third finished copy presses Stop; that copy's result is
            // still returned.
            if (++copies == request->stopAfter)
                stop->stop();
            return result;
        });
    }

    // A folder that looks like a card (DCIM…) is read as a card, but never ejected; a card mounted from a
    // loop device is not listed among the cards, so it is named here.
    const bool card = ImportWork::isCard(request->source);
    // Selects the source with its folder name as the shown name and the card flag worked out
    // above.
    planner.select({request->source, QFileInfo(request->source).fileName(), card});
    // 600000 ms is ten minutes for the scan; on timeout the command exits with code 1 and prints
    // no JSON.
    if (!waitUntil(
            [&] {
                return state.phase() == ImportState::Phase::ready && !state.checking();
            },
            600000)) {
        err(QStringLiteral("quorl-probe: the scan did not end"));
        return 1;
    }
    QJsonObject result{{QStringLiteral("source"), request->source},
        {QStringLiteral("card"), card},
        {QStringLiteral("plan"), planState(state, settings)}};
    // When the plan cannot be imported, nothing runs: "ran" is false and there is no "summary".
    const bool runs = ImportTexts::canImport(state, settings);
    if (runs) {
        runner.startImport();
        if (request->stopAfter > 0) {
            {
                QMutexLocker locked(&lock);
                // Taken after startImport(), under the same lock the copier uses.
                stop = state.job()->watch();
            }
            flagReady.release();
        }
        // 24 × 3600 × 1000 ms is one day; the return value is not checked.
        waitUntil(
            [&] {
                return state.phase() == ImportState::Phase::done;
            },
            24 * 3600 * 1000);
        result.insert(QStringLiteral("summary"), summaryState(state));
    }
    result.insert(QStringLiteral("ran"), runs);
    // Printed with exit code 0 whether or not the import ran.
    printJson(result);
    return 0;
}

const bool registered = registerCommand({
    "import",
    "import SOURCE --library DIR [--backup DIR]… [--pattern P] [--skip on|off] [--stop-after N] "
    "[--set key=value …] [--settings FILE]",
    "Imports the folder SOURCE (read as a camera card when it holds DCIM, PRIVATE/M4ROOT or AVCHD; never "
    "ejected) into the library DIR, photos and videos alike, with each --backup DIR as a backup location, "
    "the folder pattern P and \"Skip files already imported\" on or off, and prints JSON: \"plan\" (\"items\" "
    "with \"source\", \"relative\", \"size\" and \"alreadyImported\"; \"notImportable\" with \"source\", "
    "\"folder\" and \"reason\"; \"new\", \"already\", \"newBytes\" and the window's \"status\", "
    "\"alreadyLine\", \"notImportableLine\" and \"button\" texts), \"ran\", and after a run \"summary\" (counts, "
    "\"failures\", per-location \"backups\", \"cancelled\", and the summary's \"title\", \"subtitle\" and "
    "\"lines\"). --stop-after N presses Stop once N files are in the library.",
    [](const QStringList &args) {
        // args are copied into runImportCommand, which removes the settings options from its own
        // copy.
        return runImportCommand(args);
    },
});

} // namespace

} // namespace quorl::probe
