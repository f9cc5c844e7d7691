// quorl-probe job: runs a simulated copy, move, export or import through the job-progress model, so that
// its taskbar signals and timing can be watched from outside (dbus-monitor, a test script).
#include "JobSimulator.h"
#include "Probe.h"
#include "ProbeBrowser.h"
#include "chrome/Activity.h"
#include "shell/AppInfo.h"
#include "shell/AppWindows.h"
#include "shell/SystemDesktop.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace quorl::probe
{

namespace
{

// Parses the job command's flags into a simulated job spec and runs that job on the Qt event loop
// against an Activity built on the system desktop and app windows. It then prints the target
// lane's final counts as one JSON object. kindFrom maps the --kind text to a JobProgress kind, and
// run does the rest in order: flags, desktop file name, job start, then the event loop. The job's
// tickChanged signal both presses Stop and, with --trace, prints one compact JSON line per tick.
// The loop ends when the job emits ended, after which the snapshot and elapsed seconds are read.
std::optional<JobProgress::Kind> kindFrom(const QString &text)
{
    if (text == QLatin1String("copy"))
        return JobProgress::Kind::copy;
    if (text == QLatin1String("move"))
        return JobProgress::Kind::move;
    if (text == QLatin1String("export"))
        return JobProgress::Kind::export_;
    if (text == QLatin1String("import"))
        return JobProgress::Kind::importing;
    // Any other text, including another letter case such as "Copy", gives nullopt, which run
    // reports as a bad argument.
    return std::nullopt;
}

int run(const QStringList &args)
{
    SimulatedJobSpec spec;
    // -1 means never: the tick handler only stops when stopAfter is at least 0.
    int stopAfter = -1;
    bool trace = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        // --trace is the only flag without a value; every other flag consumes the argument after
        // it.
        if (arg == QLatin1String("--trace")) {
            trace = true;
            continue;
        }
        // A valued flag given last, as in "job --files", exits with status 2 before anything runs.
        if (i + 1 >= args.size()) {
            err(QStringLiteral("quorl-probe job: %1 needs a value").arg(arg));
            return 2;
        }
        // The pre-increment skips the value, so the loop's own increment lands on the next flag.
        const QString value = args.at(++i);
        bool ok = true;
        if (arg == QLatin1String("--kind")) {
            const auto kind = kindFrom(value);
            // An unknown kind leaves spec.kind at its default and sets ok false, so the check
            // below rejects it.
            ok = bool(kind);
            if (kind)
                spec.kind = *kind;
        } else if (arg == QLatin1String("--files"))
            spec.files = value.toInt(&ok);
        else if (arg == QLatin1String("--file-ms"))
            spec.fileMs = value.toInt(&ok);
        else if (arg == QLatin1String("--bytes"))
            spec.bytesPerFile = value.toLongLong(&ok);
        else if (arg == QLatin1String("--backups"))
            spec.backups = value.toInt(&ok);
        else if (arg == QLatin1String("--fail-every"))
            spec.failEvery = value.toInt(&ok);
        else if (arg == QLatin1String("--stop-after"))
            stopAfter = value.toInt(&ok);
        else
            ok = false;
        // This catches unknown flags, unknown kinds and numbers toInt cannot read, such as
        // "--files ten"; negative numbers pass this check.
        if (!ok) {
            err(QStringLiteral("quorl-probe job: bad argument %1 %2").arg(arg, value));
            return 2;
        }
    }

    // The taskbar entry the signals speak for.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(AppInfo::kDesktopId));
    // Declared in this order, these locals are destroyed in reverse: job, activity, windows, then
    // desktop.
    SystemDesktop desktop;
    AppWindows windows;
    Activity activity(desktop, windows);
    SimulatedJob job(spec, activity);
    job.start();
    // The lambda below captures these locals by reference, which holds because exec returns before
    // run's locals go away.
    JobProgress *progress = job.job();
    QObject::connect(progress, &JobProgress::tickChanged, progress, [&] {
        // A press of Stop once the target has done that many files.
        if (stopAfter >= 0 && progress->target()->snapshot().files >= stopAfter)
            progress->watch()->stop();
        if (trace) {
            QJsonObject line{{QStringLiteral("tick"), progress->tick()},
                {QStringLiteral("fraction"), progress->fraction()},
                {QStringLiteral("left"), progress->leftText()}};
            // An absent percent is written as JSON null, so each trace line has the same four
            // members.
            const auto percent = activity.percent();
            line.insert(QStringLiteral("percent"), percent ? QJsonValue(*percent) : QJsonValue());
            out(QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact)));
        }
    });
    // Here, ended is what ends the event loop, so exec returns and the final counts are read
    // below.
    QObject::connect(&job, &SimulatedJob::ended, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();

    // Read after exec, so the counts are those of the finished or stopped job.
    const JobLane::Snapshot target = progress->target()->snapshot();
    printJson({{QStringLiteral("files"), target.files},
        {QStringLiteral("failed"), target.failed},
        {QStringLiteral("begun"), job.filesBegun()},
        {QStringLiteral("stopped"), job.sawStop()},
        {QStringLiteral("elapsed"), progress->elapsedSeconds()}});
    // Returns 0 even when files failed or Stop was pressed; those facts are reported in the JSON.
    return 0;
}

// The initializer registers the command during static initialization, before main looks commands
// up.
const bool registered = registerCommand({"job",
    "job [--kind copy|move|export|import] [--files N] [--file-ms MS] [--bytes B] [--backups K] [--fail-every N] "
    "[--stop-after N] [--trace]",
    "runs a simulated job through the progress model and its taskbar signals; prints the target's counts",
    run});

} // namespace

} // namespace quorl::probe
