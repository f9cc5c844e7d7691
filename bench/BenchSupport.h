#pragma once

// A small timed harness shared by the benchmarks: the corpus, a private cache home, wall-clock timing
// and peer tools run as processes with the same parallelism.

#include "context/AppContext.h"
#include "platform/Defaults.h"
#include "platform/Libraries.h"
#include "shell/WindowlessShell.h"

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace quorl::bench
{

// An application context of the benchmark's own: its settings in one file, its thumbnail cache in one
// folder, no windows and no Pictures folder, so that nothing opens at start.
class Context
{
public:
    Context(const QString &settingsFile, const QString &cacheFolder)
        : m_defaults(settingsFile)
        , m_context(m_defaults, m_shell, cachedIn(cacheFolder))
    {
    }

    AppContext &operator*() { return m_context; }

    AppContext *operator->() { return &m_context; }

    Defaults &defaults() { return m_defaults; }

    // Every question the actions ask is answered with their first button ("Move to Trash").
    void confirmEverything() { m_shell.confirming = true; }

private:
    class Shell : public WindowlessShell
    {
    public:
        bool confirm(const Confirmation &) override { return confirming; }

        bool confirming = false;
    };

    static AppContext::Options cachedIn(const QString &cacheFolder)
    {
        AppContext::Options options;
        options.cacheFolder = cacheFolder;
        return options;
    }

    Defaults m_defaults;
    Shell m_shell;
    AppContext m_context;
};

// Points the XDG cache and config homes into folder, and with data the data home too (where the Trash of the
// home's disk lies), so that no run reads or writes the user's.
inline void usePrivateHome(const QString &folder, bool data = false)
{
    qputenv("XDG_CACHE_HOME", QFile::encodeName(folder + QStringLiteral("/cache")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder + QStringLiteral("/config")));
    if (data)
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder + QStringLiteral("/data")));
}

// Starts the libraries once, as the application does; a benchmark without libvips measures nothing.
inline void startLibraries(const char *program)
{
    if (!Libraries::initialize(program)) {
        std::fprintf(stderr, "libvips did not start\n");
        std::exit(2);
    }
}

// A JPEG of one colour, small and real: what a benchmark that makes many photos writes into each.
inline QByteArray flatJpeg(const QSize &size, const QColor &colour, int quality)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", quality);
    return bytes;
}

// Runs the event loop until condition holds; false after ten minutes.
inline bool waitFor(const std::function<bool()> &condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 600000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// Starts the libraries and points every XDG cache at a temporary folder, so that neither the user's
// thumbnails nor ours make a cold run warm. Returns the corpus folder (argument or $QUORL_CORPUS).
inline QString setUp(int argc, char **argv, QTemporaryDir &home)
{
    usePrivateHome(home.path());
    startLibraries(argv[0]);
    const QString corpus = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("QUORL_CORPUS");
    if (corpus.isEmpty() || !QDir(corpus).exists()) {
        std::fprintf(stderr, "usage: %s CORPUS (or set QUORL_CORPUS); make one with make-corpus.sh DIR 24\n", argv[0]);
        std::exit(2);
    }
    return QDir(corpus).absolutePath();
}

// The corpus files below folder whose names end with one of the suffixes (case-insensitive), sorted.
inline QStringList corpusFiles(const QString &corpus, const QString &folder, const QStringList &suffixes)
{
    QStringList files;
    QDirIterator it(corpus + QLatin1Char('/') + folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        for (const QString &suffix : suffixes) {
            if (path.endsWith(suffix, Qt::CaseInsensitive)) {
                files << path;
                break;
            }
        }
    }
    files.sort();
    return files;
}

// Milliseconds of the fastest of several runs (the others paid for cold caches or a busy machine).
inline double bestOf(int runs, const std::function<void()> &prepare, const std::function<void()> &work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

// Several contestants timed in interleaved rounds, so that a busy moment of a shared machine falls on
// all of them alike; each keeps its fastest round.
class Rounds
{
public:
    void add(QString name, std::function<void()> prepare, std::function<void()> work)
    {
        m_entries.push_back({std::move(name), std::move(prepare), std::move(work), 1e300});
    }

    void run(int rounds)
    {
        for (int r = 0; r < rounds; ++r) {
            for (Entry &entry : m_entries) {
                if (entry.prepare)
                    entry.prepare();
                QElapsedTimer timer;
                timer.start();
                entry.work();
                entry.best = std::min(entry.best, timer.nsecsElapsed() / 1e6);
            }
        }
    }

    double best(const QString &name) const
    {
        for (const Entry &entry : m_entries) {
            if (entry.name == name)
                return entry.best;
        }
        return 0;
    }

private:
    struct Entry {
        QString name;
        std::function<void()> prepare;
        std::function<void()> work;
        double best;
    };

    std::vector<Entry> m_entries;
};

// Runs one command per argument list, `parallel` at a time, and waits for all.
inline bool runProcesses(const QString &program, const std::vector<QStringList> &argumentLists, int parallel)
{
    bool ok = true;
    std::vector<std::unique_ptr<QProcess>> running;
    size_t next = 0;
    while (next < argumentLists.size() || !running.empty()) {
        while (next < argumentLists.size() && int(running.size()) < parallel) {
            auto process = std::make_unique<QProcess>();
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process->start(program, argumentLists[next++]);
            running.push_back(std::move(process));
        }
        running.front()->waitForFinished(-1);
        ok = ok && running.front()->exitStatus() == QProcess::NormalExit && running.front()->exitCode() == 0;
        running.erase(running.begin());
    }
    return ok;
}

// Splits files into n lists of nearly equal length, in order.
inline std::vector<QStringList> slices(const QStringList &files, int n)
{
    std::vector<QStringList> parts(size_t(std::max(1, n)));
    for (int i = 0; i < files.size(); ++i)
        parts[size_t(i % int(parts.size()))] << files[i];
    parts.erase(std::remove_if(parts.begin(),
                    parts.end(),
                    [](const QStringList &p) {
                        return p.isEmpty();
                    }),
        parts.end());
    return parts;
}

// The verdict of a figure against its goal: ABOVE TARGET when the goal is met, BELOW TARGET when not, so
// that a grep of a whole run finds every miss.
inline const char *verdict(bool met)
{
    return met ? "ABOVE TARGET" : "BELOW TARGET";
}

// One line: our time and the peer's per photo and their ratio (above 1: Quorl is faster) and the verdict
// against the smallest ratio that meets the goal; a target of 0 means the line is for information only.
inline void report(const char *what, double oursMs, const char *peer, double peerMs, int photos, double target)
{
    const double ratio = peerMs / oursMs;
    QByteArray goal = "   (for information)";
    if (target > 0)
        goal = QByteArray("   (target >= ") + QByteArray::number(target, 'g', 3) + "x)  " + verdict(ratio >= target);
    std::printf("%-46s %8.2f ms/photo   %-30s %8.2f ms/photo   ratio %6.2fx%s\n",
        what,
        oursMs / photos,
        peer,
        peerMs / photos,
        ratio,
        goal.constData());
    std::fflush(stdout);
}

} // namespace quorl::bench
