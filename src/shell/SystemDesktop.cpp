#include "shell/SystemDesktop.h"

#include "platform/DesktopPicture.h"
#include "platform/FileManager.h"
#include "platform/LauncherProgress.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace quorl
{

namespace
{

// xdg-mime is a short shell script; anything longer than this is stuck.
constexpr int kXdgMimeTimeoutMs = 10000;
constexpr qsizetype kXdgMimeRunsAtOnce = 2;

// An xdg-mime run with its argument list, started at once; its answer is read by finish().
class XdgMime
{
public:
    explicit XdgMime(const QStringList &arguments)
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
        if (program.isEmpty())
            return;
        m_process.setProgram(program);
        m_process.setArguments(arguments);
        m_process.setStandardInputFile(QProcess::nullDevice());
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        m_started = true;
    }

    // Waits for the run; true when it exited with 0. output, when given, takes what it printed.
    bool finish(QByteArray *output = nullptr)
    {
        if (!m_started)
            return false;
        if (!m_process.waitForFinished(kXdgMimeTimeoutMs)) {
            m_process.kill();
            m_process.waitForFinished(1000);
            return false;
        }
        if (output)
            *output = m_process.readAllStandardOutput();
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }

private:
    QProcess m_process;
    bool m_started = false;
};

// How long xdg-open may take to say that nothing opens a link: past it, it is running the program it started.
constexpr int kOpenerAnswerMs = 5000;

// Opens the link with xdg-open; done as Desktop::openUrl says.
void openWithDesktop(const QUrl &url, QObject *receiver, std::function<void(bool opened)> done)
{
    const QPointer<QObject> guard(receiver);
    // Answered once: the first of xdg-open's end and its time to answer.
    auto answer = std::make_shared<std::function<void(bool)>>([guard, done = std::move(done)](bool opened) {
        if (guard && done)
            done(opened);
    });
    const auto tell = [answer](bool opened) {
        if (const std::function<void(bool)> once = std::exchange(*answer, {}))
            once(opened);
    };
    // xdg-open says by its exit status whether any application took the link, where Qt's own opener only
    // says that xdg-open started. A desktop's opener (gio, kde-open, exo-open) hands the link over and ends;
    // without a desktop environment xdg-open runs the program it chose in the foreground, and its status is
    // then that program's own, minutes later, when it is closed, killed or crashes. So a run that has not
    // ended by kOpenerAnswerMs has started a program for the link: that is the answer, and how the program
    // ends later is none. The run is waited for by its signal, never on the UI thread; the process is left
    // to run when Quorl quits first, as the application it started would be.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty()) {
        const bool opened = QDesktopServices::openUrl(url);
        if (receiver) {
            QTimer::singleShot(0, receiver, [tell, opened] {
                tell(opened);
            });
        }
        return;
    }
    auto *process = new QProcess;
    process->setProgram(program);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, [process, tell](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        tell(status == QProcess::NormalExit && code == 0);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, tell](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        tell(false);
    });
    QObject::connect(process, &QProcess::started, process, [process, tell] {
        QTimer::singleShot(kOpenerAnswerMs, process, [tell] {
            tell(true);
        });
    });
    process->start();
}

} // namespace

QStringList SystemDesktop::defaultApplications(const QStringList &mimeTypes)
{
    // xdg-mime answers one type per run, following each desktop's own rules (KDE's trader, the
    // mimeapps.list files, the installed program's check). A few runs go side by side: each is a shell
    // script of dozens of short programs, and a dozen of them at once only queue for the same cores.
    const qsizetype count = mimeTypes.size();
    std::vector<std::unique_ptr<XdgMime>> runs(static_cast<std::size_t>(count));
    const auto start = [&](qsizetype i) {
        runs[std::size_t(i)] =
            std::make_unique<XdgMime>(QStringList{QStringLiteral("query"), QStringLiteral("default"), mimeTypes.at(i)});
    };
    for (qsizetype i = 0; i < std::min(count, kXdgMimeRunsAtOnce); ++i)
        start(i);
    QStringList answers;
    for (qsizetype i = 0; i < count; ++i) {
        QByteArray output;
        answers.append(runs[std::size_t(i)]->finish(&output)
                ? QString::fromUtf8(output).section(QLatin1Char('\n'), 0, 0).trimmed()
                : QString());
        runs[std::size_t(i)].reset();
        if (i + kXdgMimeRunsAtOnce < count)
            start(i + kXdgMimeRunsAtOnce);
    }
    return answers;
}

bool SystemDesktop::setDefaultApplication(const QString &desktopFile, const QStringList &mimeTypes)
{
    if (mimeTypes.isEmpty())
        return false;
    return XdgMime(QStringList{QStringLiteral("default"), desktopFile} + mimeTypes).finish();
}

void SystemDesktop::showItems(const QStringList &paths, QObject *receiver, std::function<void(bool shown)> done)
{
    const QPointer<QObject> guard(receiver);
    const QString folder = paths.isEmpty() ? QString() : QFileInfo(QDir::cleanPath(paths.first())).absolutePath();
    FileManager::showItems(paths, [guard, folder, done = std::move(done)](bool taken) {
        if (!guard)
            return;
        if (taken || folder.isEmpty()) {
            if (done)
                done(taken);
            return;
        }
        // No file manager on the bus: the folder opens in whatever the desktop opens folders with, which
        // selects nothing but shows where the items are.
        openWithDesktop(QUrl::fromLocalFile(folder), guard, done);
    });
}

bool SystemDesktop::setDesktopPicture(const QString &imagePath, QString *error, bool *named)
{
    return DesktopPicture::set(imagePath, error, named);
}

void SystemDesktop::showProgress(std::optional<double> fraction)
{
    LauncherProgress::show(fraction);
}

void SystemDesktop::openUrl(const QUrl &url, QObject *receiver, std::function<void(bool opened)> done)
{
    openWithDesktop(url, receiver, std::move(done));
}

bool SystemDesktop::startProgram(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return false;
    return QProcess::startDetached(arguments.first(), arguments.mid(1));
}

QDateTime SystemClock::now()
{
    return QDateTime::currentDateTimeUtc();
}

void SystemClock::after(std::chrono::milliseconds delay, QObject *receiver, std::function<void()> work)
{
    QTimer::singleShot(delay, receiver, std::move(work));
}

} // namespace quorl
