// quorl-probe transfer: a copy, move or export run headless by the real workers, its outcome as JSON.
#include "Probe.h"
#include "ProbeBrowser.h"
#include "browsing/FolderLoader.h"
#include "chrome/JobLane.h"
#include "platform/JobWatch.h"
#include "send/Backup.h"
#include "send/Export.h"
#include "send/SendStore.h"
#include "send/Transfer.h"
#include "send/Transfers.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

namespace quorl::probe
{

namespace
{

// Implements the transfer command. parse turns the arguments into a Request, and
// runTransferCommand checks that the destination is a folder. It then loads the first source's
// folder, waits for it, and hands off to exportPhotos or copyOrMove. Both build their JobLanes and
// a shared JobWatch whose stop is the Stop press, run the worker, and take the outcome it returns.
// The outcome is then turned into one JSON object. kUsage is printed when parsing fails.
constexpr const char *kUsage = "usage: quorl-probe transfer copy|move|export SOURCE… --to DIR [--backup DIR]… "
                               "[--stop-after N] [--set key=value …] [--settings FILE]";

struct Request {
    QString mode;
    QStringList sources;
    QString destination;
    QStringList backups;
    int stopAfter = -1; // groups (photos) before the Stop button is pressed; -1: never
};

std::optional<Request> parse(QStringList args)
{
    Request request;
    // No arguments at all fails the parse, before any mode is read.
    if (args.isEmpty())
        return std::nullopt;
    // The mode is always the first argument; "transfer delete a.jpg" fails because delete is not
    // one of the three modes.
    request.mode = args.takeFirst();
    if (request.mode != QLatin1String("copy") && request.mode != QLatin1String("move")
        && request.mode != QLatin1String("export"))
        return std::nullopt;
    // Options and sources may come in any order after the mode; anything not starting with "--" is
    // a source.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        const bool hasValue = i + 1 < args.size();
        // A trailing "--to" with no value has hasValue false and falls to the "--" branch, which
        // fails the parse.
        if (arg == QLatin1String("--to") && hasValue) {
            // A repeated --to overwrites the earlier one, so the last one counts.
            request.destination = QFileInfo(args.at(++i)).absoluteFilePath();
        } else if (arg == QLatin1String("--backup") && hasValue) {
            request.backups.append(QFileInfo(args.at(++i)).absoluteFilePath());
        } else if (arg == QLatin1String("--stop-after") && hasValue) {
            bool ok = false;
            request.stopAfter = args.at(++i).toInt(&ok);
            // Non-numeric or negative values fail the parse; 0 is allowed and stops before the
            // first photo.
            if (!ok || request.stopAfter < 0)
                return std::nullopt;
        } else if (arg.startsWith(QLatin1String("--"))) {
            return std::nullopt;
        } else {
            // Sources are made absolute and cleaned, so "./a/../b.jpg" becomes b.jpg in the
            // working directory.
            request.sources.append(QDir::cleanPath(QFileInfo(arg).absoluteFilePath()));
        }
    }
    // Both at least one source and a --to folder are required.
    if (request.sources.isEmpty() || request.destination.isEmpty())
        return std::nullopt;
    return request;
}

// Why a backup location took no part, as the JSON names it; empty when it took part.
QString skipName(BackupSkip skip)
{
    // Every named BackupSkip maps to a text, and only none maps to empty; the final return covers
    // values outside the named cases.
    switch (skip) {
    case BackupSkip::none:
        return {};
    case BackupSkip::notConnected:
        return QStringLiteral("not connected");
    case BackupSkip::noAnswer:
        return QStringLiteral("no answer");
    case BackupSkip::listedTwice:
        return QStringLiteral("listed twice");
    case BackupSkip::destination:
        return QStringLiteral("destination");
    case BackupSkip::source:
        return QStringLiteral("source");
    }
    return {};
}

QJsonArray laneList(const QList<JobLanePtr> &lanes)
{
    QJsonArray list;
    for (const JobLanePtr &lane : lanes) {
        const JobLane::Snapshot snapshot = lane->snapshot();
        // Counts are converted to double, the number type QJsonValue holds.
        list.append(QJsonObject{{QStringLiteral("name"), lane->name()},
            {QStringLiteral("files"), double(snapshot.files)},
            {QStringLiteral("failed"), double(snapshot.failed)},
            {QStringLiteral("bytes"), double(snapshot.bytes)},
            {QStringLiteral("total"), double(snapshot.total)},
            {QStringLiteral("skipped"), lane->skipped()}});
    }
    return list;
}

int exportPhotos(ProbeBrowser &probe, const Request &request)
{
    // The JSON reports job.destination, as returned by Export::jobFor, rather than the folder
    // given with --to.
    const Export::Job job = Export::jobFor(probe.context().sendStore(), request.sources, request.destination);
    JobLane source(QStringLiteral("source"), QString(), QStringLiteral("folder"));
    JobLane target(QFileInfo(job.destination).fileName(), QString(), QStringLiteral("square.and.arrow.up"));
    auto cancel = std::make_shared<JobWatch>();
    // With --stop-after 0, Stop is pressed before the run starts.
    if (request.stopAfter == 0)
        cancel->stop();
    // The callback gets the number of photos done so far; the equality test presses Stop when that
    // count reaches stopAfter.
    const Export::Outcome outcome = Export::run(probe.context().lanes(), job, source, target, cancel, [&](int photos) {
        if (photos == request.stopAfter)
            cancel->stop();
    });
    QJsonArray files;
    // Photos past the end of outcome.results were never tried: with 5 photos and 2 results, the
    // last 3 are reported as skipped.
    for (qsizetype i = 0; i < job.photos.size(); ++i) {
        files.append(QJsonObject{{QStringLiteral("source"), job.photos.at(i)},
            {QStringLiteral("outcome"),
                i >= outcome.results.size() ? QStringLiteral("skipped")
                    : outcome.results.at(i) ? QStringLiteral("exported")
                                            : QStringLiteral("failed")}});
    }
    printJson(QJsonObject{{QStringLiteral("mode"), request.mode},
        {QStringLiteral("destination"), job.destination},
        {QStringLiteral("files"), files},
        {QStringLiteral("exported"), outcome.exported},
        {QStringLiteral("failed"), outcome.failed},
        {QStringLiteral("stopped"), outcome.stopped},
        {QStringLiteral("toast"), Export::report(outcome, job.destination)}});
    return 0;
}

int copyOrMove(ProbeBrowser &probe, const Request &request)
{
    const bool move = request.mode == QLatin1String("move");
    const QString folder = probe.browser().folder();
    TransferPlan plan;
    // The groups come from the loaded folder, which is why runTransferCommand loads the sources'
    // folder and waits before this runs.
    plan.groups = probe.context().transfers().backupGroups(request.sources);
    plan.destination = QDir::cleanPath(request.destination);
    plan.move = move;
    QList<SendLocation> locations;
    for (const QString &backup : request.backups)
        locations.append(SendLocation::forFolder(backup));
    plan.backups = Backup::ticked(true, locations);
    // Without a loaded folder the name is "Quorl"; otherwise it is the last path part, and
    // cleanPath drops a trailing slash so "/home/me/Shoot/" gives "Shoot" rather than an empty
    // name.
    plan.folderName = folder.isEmpty() ? QStringLiteral("Quorl") : QFileInfo(QDir::cleanPath(folder)).fileName();

    TransferLanes lanes;
    lanes.source = std::make_shared<JobLane>(plan.folderName, tildePath(folder), QStringLiteral("folder"));
    lanes.target = std::make_shared<JobLane>(
        QFileInfo(plan.destination).fileName(), tildePath(plan.destination), QStringLiteral("internaldrive"));
    QStringList backupNames;
    // Lanes and names follow plan.backups, not request.backups, so index i below matches the same
    // location.
    for (const SendLocation &location : plan.backups) {
        backupNames.append(location.title());
        lanes.backups.append(
            std::make_shared<JobLane>(location.title(), tildePath(location.path), QStringLiteral("externaldrive")));
    }
    auto cancel = std::make_shared<JobWatch>();
    if (request.stopAfter == 0)
        cancel->stop();
    QJsonArray notes;
    // Notes from the worker are collected in arrival order, and the progress callback presses Stop
    // when the count of finished groups equals stopAfter.
    const TransferOutcome outcome = runTransfer(
        probe.context().lanes(),
        plan,
        lanes,
        cancel,
        [&](const QString &note) {
            notes.append(note);
        },
        [&](int groups) {
            if (groups == request.stopAfter)
                cancel->stop();
        });

    QJsonArray files;
    for (const TransferredFile &file : outcome.files) {
        QJsonObject entry{{QStringLiteral("source"), file.source},
            {QStringLiteral("target"), file.target},
            {QStringLiteral("outcome"),
                file.sent ? QString::fromLatin1(move ? "moved" : "copied") : QStringLiteral("failed")},
            {QStringLiteral("sidecar"), Backup::isSidecar(file.source)}};
        // The error text is added only for failed files.
        if (!file.sent)
            entry.insert(QStringLiteral("error"), file.error);
        files.append(entry);
    }
    QJsonArray backups;
    for (qsizetype i = 0; i < plan.backups.size(); ++i) {
        // QList::value gives a default BackupCount when the outcome lists fewer entries than
        // plan.backups.
        const BackupCount count = outcome.backups.value(i);
        backups.append(QJsonObject{{QStringLiteral("name"), plan.backups.at(i).title()},
            {QStringLiteral("folder"), QDir(plan.backups.at(i).path).filePath(plan.folderName)},
            {QStringLiteral("copied"), count.copied},
            {QStringLiteral("failed"), count.failed},
            {QStringLiteral("skipped"), skipName(count.skip)}});
    }
    printJson(QJsonObject{{QStringLiteral("mode"), request.mode},
        {QStringLiteral("destination"), plan.destination},
        {QStringLiteral("files"), files},
        {QStringLiteral("done"), outcome.done},
        {QStringLiteral("failed"), outcome.failed},
        {QStringLiteral("sidecarsLeft"), outcome.sidecarsLeft},
        {QStringLiteral("backups"), backups},
        {QStringLiteral("lanes"), laneList(QList<JobLanePtr>{lanes.source, lanes.target} + lanes.backups)},
        {QStringLiteral("notes"), notes},
        {QStringLiteral("stopped"), outcome.stopped},
        {QStringLiteral("toast"),
            transferReport(outcome, move, QStringLiteral("photo"), plan.destination, backupNames)}});
    // Returns 0 even when files failed; failures are reported in the JSON.
    return 0;
}

int runTransferCommand(QStringList args)
{
    ProbeBrowser probe;
    if (!probe.setUp(args))
        return 2;
    const std::optional<Request> request = parse(args);
    if (!request) {
        err(QString::fromUtf8(kUsage));
        return 2;
    }
    // The destination is checked before anything is loaded; a missing or non-folder path exits
    // with status 2.
    if (!QFileInfo(request->destination).isDir()) {
        err(QStringLiteral("quorl-probe: no folder at ") + request->destination);
        return 2;
    }
    // The sources' folder is opened as the browser would show it: its RAW+JPEG pairs make the groups, and
    // its name is the backup folder's.
    probe.context().loader().load(QFileInfo(request->sources.first()).absolutePath());
    ProbeBrowser::waitForBackgroundWork();
    // Any mode other than export has already been checked by parse to be copy or move.
    return request->mode == QLatin1String("export") ? exportPhotos(probe, *request) : copyOrMove(probe, *request);
}

// The initializer registers the command during static initialization.
const bool registered = registerCommand({
    "transfer",
    "transfer copy|move|export SOURCE… --to DIR [--backup DIR]… [--stop-after N] [--set key=value …] "
    "[--settings FILE]",
    "Copies, moves or exports the photos SOURCE… (of one folder, which is opened first for their RAW+JPEG "
    "groups and sidecars) into DIR with the workers the app uses, each --backup DIR as a backup location "
    "(copy and move), and prints the outcome as JSON: \"files\" (each file tried: \"source\", \"target\", "
    "\"outcome\" copied, moved or failed with \"error\", \"sidecar\"; for export: exported, failed or skipped), "
    "\"done\", \"failed\", \"sidecarsLeft\", \"backups\" (per location: \"name\", \"folder\", \"copied\", "
    "\"failed\", in groups, and \"skipped\": why it took no part, \"not connected\", \"no answer\" (its disk did not "
    "answer a look in time), \"listed twice\", \"destination\" or \"source\", or empty), \"lanes\" (each with "
    "\"skipped\": what its card says instead of a percent, or empty), \"notes\", "
    "\"stopped\" and \"toast\", the text the user would see. "
    "--stop-after N presses Stop once N photos are done. Export reads the export settings (--set).",
    [](const QStringList &args) {
        return runTransferCommand(args);
    },
});

} // namespace

} // namespace quorl::probe
