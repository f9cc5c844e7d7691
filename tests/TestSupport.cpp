/*
 * Builds fixtures and drives the test environment. It writes files and images, makes a script that
 * records the arguments it was started with, and keeps one exiftool open that takes commands
 * through its argument file on standard input. It also makes a folder under the test home and
 * mounts a small filesystem whose FUSE daemon can be stopped with SIGSTOP and let go again. Other
 * helpers run the queued events, time work on a thread of its own against an unblocking step, have
 * a child process hold the lock on a file's temporary, and make or list entries whose names are
 * raw bytes. Exiftool, TempDir, LoopMount and AnotherWriter undo in their destructors what they
 * set up.
 */
#include "TestSupport.h"

#include "browserstate/Browser.h"
#include "browserstate/BrowserSettings.h"
#include "platform/Defaults.h"
#include "platform/FileOps.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <functional>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorl::test
{

bool writeImage(const QString &path, int width, int height, QColor color)
{
    // The path's suffix picks the format on save, so a path without a known image suffix makes
    // save return false; the folder is made first so that a fixture can name a nested path.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return image.save(path);
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // True only when the open succeeded and every byte was written; a short write gives false.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeArgumentRecorder(const QString &script, const QString &record)
{
    // The script changes into its own folder first, so a relative record path resolves beside the
    // script; each run appends its arguments one a line, then a --- line, e.g. a run with "a b"
    // then one with "c" leaves a, b, ---, c, ---.
    const bool written = writeBytes(script,
        QStringLiteral("#!/bin/sh\ncd \"$(dirname \"$0\")\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '%1'\n"
                       "echo --- >> '%1'\n")
            .arg(record)
            .toUtf8());
    // Only the owner may read, write and run it; without the execute bit the program under test
    // could not start it.
    return written && QFile(script).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

RecordedStarts readArgumentRecord(const QString &record)
{
    // SkipEmptyParts drops blank lines, so an empty argument leaves no line in first.
    const QStringList lines = QString::fromUtf8(readBytes(record)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    RecordedStarts result;
    result.starts = int(lines.count(QStringLiteral("---")));
    // indexOf gives -1 when no --- was written, and mid(0, -1) then takes every line; for a, b,
    // ---, c, --- this gives starts 2 and first [a, b].
    result.first = lines.mid(0, lines.indexOf(QStringLiteral("---")));
    result.first.sort();
    return result;
}

Exiftool::Exiftool() = default;

Exiftool::~Exiftool()
{
    // Nothing was started when run() was never called.
    if (!m_process)
        return;
    // Ends the stay-open mode so that exiftool exits by itself; it is killed only when that takes
    // more than 10 s.
    m_process->write("-stay_open\nFalse\n");
    m_process->closeWriteChannel();
    if (!m_process->waitForFinished(10000))
        m_process->kill();
}

bool Exiftool::isInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty();
}

QString Exiftool::run(const QStringList &arguments, bool *succeeded)
{
    // Cleared first, so every early return below reports failure.
    if (succeeded)
        *succeeded = false;
    if (!m_process) {
        // Started on the first command and kept for the later ones; "-@ -" reads the argument file
        // from standard input, and standard error goes to the test's own, so only standard output
        // is parsed.
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process->start(QStandardPaths::findExecutable(QStringLiteral("exiftool")),
            {QStringLiteral("-stay_open"), QStringLiteral("True"), QStringLiteral("-@"), QStringLiteral("-")});
        if (!m_process->waitForStarted(30000))
            return QStringLiteral("(exiftool did not start)");
    }
    // One argument a line; one that starts or ends with white space or starts with "#", or holds a line
    // break, goes as a C string, which the argument file reads back exactly.
    QByteArray input;
    // -echo3 prints the command's exit status after its output, which gives the last line parsed
    // below.
    const QStringList all = arguments + QStringList{QStringLiteral("-echo3"), QStringLiteral("${status}")};
    for (const QString &argument : all) {
        QByteArray line = argument.toUtf8();
        // The backslash is doubled before the other escapes are added, so a tab becomes \t and not
        // \\t; an empty argument takes the C-string form as well.
        if (line.isEmpty() || line.contains('\n') || line.contains('\r') || line.front() == '#'
            || QChar::isSpace(line.front()) || QChar::isSpace(line.back()))
            line =
                "#[CSTR]" + line.replace('\\', "\\\\").replace('\n', "\\n").replace('\r', "\\r").replace('\t', "\\t");
        input += line + '\n';
    }
    // Each command gets its own number, starting at 1, and -executeN makes exiftool end that
    // command's output with {readyN}, so the wait below stops at this command's marker and not at
    // an earlier one.
    const QByteArray ready = "{ready" + QByteArray::number(++m_command) + "}\n";
    input += "-execute" + QByteArray::number(m_command) + '\n';
    m_process->write(input);
    QByteArray output;
    while (!output.endsWith(ready)) {
        // A pause of 30 s with no new output gives up; output already read is dropped.
        if (!m_process->waitForReadyRead(30000))
            return QStringLiteral("(exiftool did not finish)");
        output += m_process->readAllStandardOutput();
    }
    output.chop(ready.size());
    // The last line is the command's exit status (-echo3).
    const qsizetype lineStart = output.lastIndexOf('\n', output.size() - 2) + 1;
    const QByteArray status = output.mid(lineStart).trimmed();
    // Keeps everything up to and including the newline before the status.
    output.truncate(lineStart);
    if (succeeded)
        *succeeded = status == "0";
    return QString::fromUtf8(output).trimmed();
}

TempDir::TempDir()
{
    // HOME is the per-process test home on the build tree's disk (see TestMain.cpp).
    QTemporaryDir dir(QDir::homePath() + QStringLiteral("/fixture-XXXXXX"));
    // Without this the QTemporaryDir would remove the folder as it goes out of scope at the end of
    // the constructor; TempDir's destructor removes it instead.
    dir.setAutoRemove(false);
    m_path = dir.path();
}

TempDir::~TempDir()
{
    // Removes the folder with everything still in it.
    QDir(m_path).removeRecursively();
}

void processPendingEvents()
{
    // Each round can queue more work, such as a deleteLater from a slot run in the round before,
    // which the next round picks up; the count is fixed at five, so a chain longer than that stays
    // pending.
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, 0);
        // Deferred deletes are sent on their own, since the zero-type call above leaves them
        // queued outside a running event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

bool endsBefore(int ms, const std::function<void()> &work, const std::function<void()> &unblock)
{
    // Atomic because the worker writes it and this thread reads it while qWaitFor runs events.
    std::atomic<bool> ended = false;
    std::thread worker([&] {
        work();
        ended = true;
    });
    const bool before = QTest::qWaitFor(
        [&ended] {
            return ended.load();
        },
        ms);
    // unblock runs even when work has already ended, and join then waits for work without a time
    // limit: work held on a stopped disk with ms 500 gives false after 500 ms, then resumes and is
    // joined.
    unblock();
    worker.join();
    return before;
}

void pressInFocusWindow(int key, Qt::KeyboardModifiers modifiers)
{
    QWindow *window = QGuiApplication::focusWindow();
    // A fatal assertion here only returns from this helper; the calling test goes on.
    ASSERT_TRUE(window);
    QTest::keyClick(window, Qt::Key(key), modifiers);
}

namespace
{

bool run(const QString &program, const QStringList &arguments, QString *reason)
{
    QProcess process;
    // Merged channels, so the reason holds the program's output and its error text together; a
    // crash, a nonzero exit or 60 s without ending all fail.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *reason = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll()).trimmed()
            + process.errorString();
        return false;
    }
    return true;
}

} // namespace

LoopMount::LoopMount(int megabytes, const QString &type, Driver driver)
{
    // Each check that fails leaves m_mounted false, so isValid() is false and m_reason says why.
    if (::geteuid() != 0) {
        m_reason = QStringLiteral("a loop-mounted filesystem needs root");
        return;
    }
    const QString fusefat = QStandardPaths::findExecutable(QStringLiteral("fusefat"));
    if (driver == Driver::stoppableFuse
        && (type != QLatin1String("vfat") || fusefat.isEmpty() || !QFile::exists(QStringLiteral("/dev/fuse")))) {
        m_reason = QStringLiteral("a stoppable FUSE mount needs a vfat image, fusefat and /dev/fuse");
        return;
    }
    // The image and the mount point both live in m_dir, which is removed as the mount object ends.
    const QString image = m_dir.file(QStringLiteral("disk.img"));
    m_mountPoint = m_dir.file(QStringLiteral("mnt"));
    QDir().mkpath(m_mountPoint);
    QFile file(image);
    // megabytes shifted by 20 gives the size in bytes: 16 gives 16777216.
    if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(megabytes) << 20)) {
        m_reason = QStringLiteral("cannot make the image file");
        return;
    }
    file.close();
    // Searches only the two sbin folders, not PATH.
    const QString mkfs = QStandardPaths::findExecutable(
        QStringLiteral("mkfs.") + type, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (mkfs.isEmpty()) {
        m_reason = QStringLiteral("mkfs.") + type + QStringLiteral(" is not installed");
        return;
    }
    // mkfs.ext4 and its kind get -q for quiet and -F to make the filesystem on a plain file
    // without asking; mkfs.vfat gets no options.
    const QStringList quiet =
        type == QLatin1String("vfat") ? QStringList() : QStringList{QStringLiteral("-q"), QStringLiteral("-F")};
    if (!run(mkfs, quiet + QStringList{image}, &m_reason))
        return;
    if (driver == Driver::stoppableFuse) {
        // -f keeps fusefat in the foreground as m_daemon, whose process id stop() and resume()
        // signal.
        m_daemon.setProcessChannelMode(QProcess::ForwardedChannels);
        // What the kernel learnt of the mount stays answered for a minute after the stop, as a disk's cache
        // does; anything else waits.
        m_daemon.start(fusefat,
            {QStringLiteral("-f"),
                QStringLiteral("-o"),
                QStringLiteral("rw+,attr_timeout=60,entry_timeout=60"),
                image,
                m_mountPoint});
        // The mount counts as made once its mount point shows in /proc/self/mounts, polled for up
        // to 5 s.
        m_mounted = QTest::qWaitFor(
            [this] {
                return readBytes(QStringLiteral("/proc/self/mounts")).contains(QFile::encodeName(m_mountPoint));
            },
            5000);
        m_fuse = m_mounted;
        if (!m_mounted)
            m_reason = QStringLiteral("fusefat did not mount");
        return;
    }
    if (!run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop"), image, m_mountPoint}, &m_reason)) {
        // Only Driver::orFuse with a vfat image falls back to fusefat; any other failure keeps
        // mount's reason.
        if (driver != Driver::orFuse || type != QLatin1String("vfat"))
            return;
        if (fusefat.isEmpty()) {
            m_reason += QStringLiteral("; fusefat is not installed");
            return;
        }
        QString why;
        if (!QFile::exists(QStringLiteral("/dev/fuse"))
            || !run(fusefat, {QStringLiteral("-o"), QStringLiteral("rw+"), image, m_mountPoint}, &why)) {
            // why stays empty only when /dev/fuse is missing, since the || skips the fusefat run
            // then.
            m_reason += QStringLiteral("; through FUSE: ") + (why.isEmpty() ? QStringLiteral("no /dev/fuse") : why);
            return;
        }
        m_fuse = true;
    }
    // Reached after a kernel mount or a successful FUSE fallback.
    m_mounted = true;
}

namespace
{

// Polls until ready() holds or ms have passed, without running any event: callable from any thread, also from a
// job's own while it works.
bool pollFor(const std::function<bool()> &ready, int ms)
{
    // ready() is checked before the deadline, so ms 0 still checks once, and the loop sleeps 10 ms
    // between checks.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (ready())
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// What of this process holds a file at or below folder: its open files, its threads' working folders and its
// mapped files, by where the kernel says they are (never looking at the folder itself, which may not answer).
QStringList holdersUnder(const QString &folder)
{
    const QByteArray root = QFile::encodeName(folder);
    auto under = [&root](const QByteArray &path) {
        // The character after the prefix must be a slash, so a root of /x/mnt matches /x/mnt/a but
        // not /x/mnt2; at() is in range because a longer path is the only way to start with root
        // and differ from it.
        return path == root || (path.startsWith(root) && path.at(root.size()) == '/');
    };
    auto target = [](const QByteArray &link) {
        // readlink writes no terminating zero and gives back the length; a failed call, or a
        // target that fills the whole buffer, gives an empty result.
        QByteArray buffer(PATH_MAX + 1, '\0');
        const ssize_t size = ::readlink(link.constData(), buffer.data(), size_t(buffer.size()));
        return size < 0 || size >= buffer.size() ? QByteArray() : buffer.left(size);
    };
    QStringList holders;
    for (const char *where : {"/proc/self/fd", "/proc/self/task"}) {
        // Under /proc/self/task each entry is a thread, whose cwd link is read; under
        // /proc/self/fd the entry's own link is the open file.
        const bool tasks = std::strcmp(where, "/proc/self/task") == 0;
        const QStringList entries =
            QDir(QLatin1String(where)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        for (const QString &entry : entries) {
            const QByteArray link = QByteArray(where) + '/' + entry.toLatin1() + (tasks ? "/cwd" : "");
            if (const QByteArray path = target(link); under(path))
                holders.append(QString::fromLatin1(link) + QStringLiteral(" → ") + QFile::decodeName(path));
        }
    }
    for (const QByteArray &line : readBytes(QStringLiteral("/proc/self/maps")).split('\n')) {
        // In a maps line the mapped file's path starts at the first slash; lines without one map
        // no file.
        const qsizetype slash = line.indexOf('/');
        if (slash >= 0 && under(line.mid(slash)))
            holders.append(QStringLiteral("mapped: ") + QFile::decodeName(line.mid(slash)));
    }
    return holders;
}

} // namespace

LoopMount::~LoopMount()
{
    if (m_daemon.state() != QProcess::NotRunning) {
        // A stopped daemon would hang every access to the mount, including the checks below.
        resume();
        // Whatever the case still reads or writes there (a job's strand that waited on the stopped daemon) goes on
        // once the daemon answers again: the mount goes once nothing of the case holds a file there. One that is
        // still held fails the case that left it, and is detached all the same, so that the next case finds its
        // home as it should.
        // Waited for with the events running: what closes a file there may come back to this thread first.
        QStringList holders;
        const bool letGo = QTest::qWaitFor(
            [&] {
                holders = holdersUnder(m_mountPoint);
                return holders.isEmpty();
            },
            30000);
        // fusermount is tried only once nothing holds a file there, and is retried for up to 30 s.
        const bool unmounted = letGo
            && QTest::qWaitFor(
                [this] {
                    return QProcess::execute(QStringLiteral("fusermount"), {QStringLiteral("-u"), m_mountPoint}) == 0;
                },
                30000);
        if (!unmounted) {
            ADD_FAILURE() << "the case left its FUSE mount " << m_mountPoint.toStdString() << " busy"
                          << (holders.isEmpty() ? std::string()
                                                : ": " + holders.join(QStringLiteral(", ")).toStdString());
            // -z detaches the mount lazily even while it is busy.
            QProcess::execute(QStringLiteral("fusermount"), {QStringLiteral("-uz"), m_mountPoint});
        }
        // With the mount gone the foreground daemon exits; it is killed only when it has not
        // within 30 s.
        if (!m_daemon.waitForFinished(30000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(30000);
        }
        return;
    }
    if (m_mounted) {
        QString ignored;
        // Mounts that were not the foreground daemon's are unmounted with umount, and its failure
        // is ignored.
        run(QStringLiteral("umount"), {m_mountPoint}, &ignored);
    }
}

bool LoopMount::stop()
{
    const auto daemon = pid_t(m_daemon.processId());
    // processId() is 0 when no daemon runs, e.g. for the kernel drivers, which gives false at
    // once.
    if (daemon <= 0 || ::kill(daemon, SIGSTOP) != 0)
        return false;
    // The signal is only sent: a thread of the daemon that is running, or not yet woken, still answers what it
    // took until it stops. Called from a job's thread too: the wait runs no event.
    const QString tasks = QStringLiteral("/proc/%1/task").arg(daemon);
    return pollFor(
        [&tasks] {
            const QStringList threads = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            return !threads.isEmpty() && std::all_of(threads.cbegin(), threads.cend(), [&tasks](const QString &thread) {
                // "pid (name) state …": the state follows the name, which may hold spaces and parentheses.
                const QByteArray stat = readBytes(tasks + QLatin1Char('/') + thread + QStringLiteral("/stat"));
                const qsizetype end = stat.lastIndexOf(')');
                // The state follows ") ", so with a stat of "12 (a b) T ..." the last ')' is
                // followed by a space and then T, the stopped state; a task list that reads empty
                // gives false.
                return end >= 0 && stat.mid(end + 2, 1) == "T";
            });
        },
        30000);
}

void LoopMount::resume()
{
    if (const auto daemon = pid_t(m_daemon.processId()); daemon > 0)
        ::kill(daemon, SIGCONT);
}

AnotherWriter::AnotherWriter(const QString &target)
{
    // The temporary's path is worked out before fork, so the child needs no allocation.
    const QByteArray temp = QFile::encodeName(FileOps::temporaryPath(target, QStringLiteral("tmp")));
    // On a pipe failure m_child stays -1, so holding() is false and letGo() does nothing.
    if (::pipe(m_ready) != 0 || ::pipe(m_done) != 0)
        return;
    m_child = ::fork();
    if (m_child == 0) {
        // Only async-signal-safe calls in the child of a threaded process.
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        const char held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
        (void)!::write(m_ready[1], &held, 1);
        char end = 0;
        (void)!::read(m_done[0], &end, 1);
        ::_exit(0);
    }
    char held = 0;
    // Blocks until the child reports whether it got the lock; a failed fork leaves m_child at -1
    // and holding() false.
    m_holding = m_child > 0 && ::read(m_ready[0], &held, 1) == 1 && held == 'y';
}

AnotherWriter::~AnotherWriter()
{
    letGo();
    // Closes the parent's four pipe ends; -1 marks an end that was never made.
    for (int fd : {m_ready[0], m_ready[1], m_done[0], m_done[1]}) {
        if (fd >= 0)
            ::close(fd);
    }
}

void AnotherWriter::letGo()
{
    // A second call does nothing, since m_child is set to -1 below.
    if (m_child <= 0)
        return;
    (void)!::write(m_done[1], "x", 1);
    int status = 0;
    ::waitpid(m_child, &status, 0);
    // The waitpid reaps the child, whose exit closes its descriptor and with it the lock, while
    // the temporary stays.
    m_child = -1;
    m_holding = false;
}

QString writeUndecodedFile(const QString &folder, const QByteArray &name, const QByteArray &bytes)
{
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    // The name bytes go to open unchanged instead of through QFile's encoding; O_EXCL fails when
    // the entry already exists.
    const int fd = ::open(path.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0)
        return QString();
    // A short write still leaves the file in place, but the result is empty.
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ::close(fd);
    return written ? QFile::decodeName(path) : QString();
}

QString makeUndecodedFolder(const QString &folder, const QByteArray &name)
{
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    return ::mkdir(path.constData(), 0755) == 0 ? QFile::decodeName(path) : QString();
}

QList<QByteArray> rawNames(const QString &folder)
{
    QList<QByteArray> names;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        // d_name keeps the bytes as the filesystem has them.
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(dir);
    // QByteArray compares byte by byte, so the order is that of the raw bytes; a folder that
    // cannot be opened gives an empty list, the same as an empty folder.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace quorl::test
