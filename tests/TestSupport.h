#pragma once

// QTest's checks, reporting through GoogleTest: forced into every test source, named here too.
#include "QtTestChecks.h"

#include <QImage>
#include <QProcess>
#include <QSemaphore>
#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>
#include <ostream>

#include <gtest/gtest.h>
#include <sys/types.h>

// Readable failure messages for Qt values in GoogleTest assertions.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace quorl::test
{

// Writes a small real file for fixtures: a JPEG or PNG of the given size (by extension), or bytes.
bool writeImage(const QString &path, int width = 16, int height = 16, QColor color = Qt::gray);
bool writeBytes(const QString &path, const QByteArray &bytes);
QByteArray readBytes(const QString &path);

// An executable shell script that appends each argument it gets as a line to record, then "---": what a
// program started with an argument list received. The script itself runs no argument.
bool writeArgumentRecorder(const QString &script, const QString &record);

// The record's starts ("---" lines) and the arguments of the first start, sorted.
struct RecordedStarts {
    int starts = 0;
    QStringList first;
};

RecordedStarts readArgumentRecord(const QString &record);

// Runs what the event loop has queued (queued calls, zero-delay timers, deferred deletes) until nothing
// more is pending: the turn that close watchers and queued notifications take, without a fixed sleep.
void processPendingEvents();

// Runs work on a thread of its own and waits up to ms for it to end; then runs unblock (lets a stopped disk or a
// held queue go on) and joins the thread. True when work ended within ms, before unblock: it waited for nothing
// that unblock lets go.
bool endsBefore(int ms, const std::function<void()> &work, const std::function<void()> &unblock);

// A key press to the window that has the focus, as the keyboard would deliver it: through the event monitors
// and the menus' key equivalents.
void pressInFocusWindow(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Holds a work queue: work queued after the gate waits until release() (or the gate's end), so that a test
// sees what the window shows while the disk has not answered yet. A queue of several workers is held by
// holding each of them.
template <typename Queue> class QueueGate
{
public:
    explicit QueueGate(Queue &queue, int workers = 1)
        : m_workers(workers)
    {
        for (int i = 0; i < workers; ++i)
            queue.async([open = m_open] {
                open->acquire();
            });
    }

    ~QueueGate() { release(); }

    QueueGate(const QueueGate &) = delete;
    QueueGate &operator=(const QueueGate &) = delete;

    void release()
    {
        if (!m_released)
            m_open->release(m_workers);
        m_released = true;
    }

private:
    std::shared_ptr<QSemaphore> m_open = std::make_shared<QSemaphore>();
    int m_workers = 1;
    bool m_released = false;
};

// One exiftool that stays open for a test's commands (-stay_open): a Perl start costs a few hundred ms, a
// command in the running tool a few. Each command line is run as exiftool would run it alone (its options end
// with it). Not installed: isInstalled() is false, for the test's skip.
class Exiftool
{
public:
    Exiftool();
    ~Exiftool();
    Exiftool(const Exiftool &) = delete;
    Exiftool &operator=(const Exiftool &) = delete;

    static bool isInstalled();

    // Runs one command line; its standard output, trimmed. succeeded: whether its exit status was 0.
    QString run(const QStringList &arguments, bool *succeeded = nullptr);

private:
    std::unique_ptr<QProcess> m_process;
    int m_command = 0;
};

// A folder on the build tree's disk (never tmpfs), removed when the test ends.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const QString &path() const { return m_path; }

    QString file(const QString &name) const { return m_path + QLatin1Char('/') + name; }

private:
    QString m_path;
};

// A small filesystem of its own, loop-mounted from an image file in the test home: a second filesystem for
// moves that cannot rename, a full disk (a few MiB), or one without extended attributes ("vfat"). Needs root
// and a loop device; otherwise isValid() is false and reason() says why, for the test's skip message.
// Driver::orFuse mounts a "vfat" image through fusefat where the kernel has no FAT driver, as a card is read
// on such a system (throughFuse() then). Driver::stoppableFuse always mounts a "vfat" image through fusefat, run
// in the foreground as the test's child so that stop() can stop it (needs /dev/fuse too).
class LoopMount
{
public:
    enum class Driver { kernel, orFuse, stoppableFuse };

    explicit LoopMount(
        int megabytes = 16, const QString &type = QStringLiteral("ext4"), Driver driver = Driver::kernel);
    ~LoopMount();
    LoopMount(const LoopMount &) = delete;
    LoopMount &operator=(const LoopMount &) = delete;

    bool isValid() const { return m_mounted; }

    const QString &reason() const { return m_reason; }

    const QString &path() const { return m_mountPoint; }

    QString file(const QString &name) const { return m_mountPoint + QLatin1Char('/') + name; }

    bool throughFuse() const { return m_fuse; }

    // Driver::stoppableFuse: stops the daemon, and returns once every thread of it has stopped, so that no
    // question is answered after it: from then on whatever the kernel has not cached of the mount for the last
    // minute (a folder's listing, a new name, a write) waits in the kernel, as at a network disk gone to sleep.
    // False when the daemon did not stop within 30 s. Callable from any thread: it runs no event.
    bool stop();

    // Lets the stopped daemon go on; also done as the mount goes, which waits until nothing of the case holds a
    // file there (the case fails when something still does, and the mount is detached all the same).
    void resume();

private:
    TempDir m_dir;
    QString m_mountPoint;
    QString m_reason;
    bool m_mounted = false;
    bool m_fuse = false;
    QProcess m_daemon;
};

// Another process writing a file of Quorl's (another Quorl, say): it holds the file's temporary under the lock
// every writer of Quorl's takes, until it lets go, and leaves the temporary behind, as one that was killed would.
class AnotherWriter
{
public:
    explicit AnotherWriter(const QString &target);
    ~AnotherWriter();
    AnotherWriter(const AnotherWriter &) = delete;
    AnotherWriter &operator=(const AnotherWriter &) = delete;

    bool holding() const { return m_holding; }

    void letGo();

private:
    int m_ready[2] = {-1, -1};
    int m_done[2] = {-1, -1};
    pid_t m_child = -1;
    bool m_holding = false;
};

// An entry in folder whose name is the given bytes (not valid text, as a damaged FAT entry or a Latin-1 name
// reads): a file holding bytes, or a folder. Returns its path as Quorl reads it, with U+FFFD where the bytes
// are no text; empty when it could not be made.
QString writeUndecodedFile(const QString &folder, const QByteArray &name, const QByteArray &bytes);
QString makeUndecodedFolder(const QString &folder, const QByteArray &name);
// The names in a folder as the filesystem has them, bytes and all (no "." or ".."), sorted: what find and the
// file manager see.
QList<QByteArray> rawNames(const QString &folder);

} // namespace quorl::test
