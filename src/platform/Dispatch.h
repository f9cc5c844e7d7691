#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QWaitCondition>

#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <time.h>

namespace quorl
{

class WorkQueue;

// What a work owed to the user writes, named to the user when a disk that does not answer keeps it from
// ending before the process does: the kind of change and the photos (or folders) it touches, listed only then.
struct Writes {
    enum class Kind {
        none, // not named: counted among the other changes
        flags,
        ratings,
        files, // a turn, a move, a departure to the Trash or back
    };
    Kind kind = Kind::none;
    // The photos it has not written yet: asked on the main thread, any time, so it never waits for the disk.
    std::function<QStringList()> photos = {};
    // How many of them there are, for a count that moves while the quit waits; none: not counted.
    std::function<qsizetype()> left = {};
};

// The quit waits for the user's writes while they go on: a queue whose work shows no sign of going on for this
// long (no work ended, no CPU time taken by the running work's thread) is held by a disk that stopped answering.
inline constexpr std::chrono::milliseconds kQuitQuietLimit{5000};

// The quit's quiet limit this process waits: kQuitQuietLimit, or a shorter one from QUORL_QUIT_QUIET_LIMIT_MS,
// read once. A test seam, as diskLookLimit() is: a test of a quit beside a disk that never answers waits it out
// twice. No shorter than a second, so that a write taking its time still shows it goes on.
std::chrono::milliseconds quitQuietLimit();

namespace Dispatch
{
// A limit given by a test seam: the variable's whole milliseconds, from floor up to limit; limit when the
// variable is not set or says something else.
std::chrono::milliseconds limitFromEnvironment(
    const char *variable, std::chrono::milliseconds limit, std::chrono::milliseconds floor);
WorkQueue &serialFinishedAtExit(const QString &label);
WorkQueue &threadPerWork(const QString &label);
} // namespace Dispatch

// A named pool of worker threads with a fixed width; width 1 is a serial queue (work runs in the
// order it was queued). The label names the threads, so a debugger or `top -H` shows whose work runs.
// A queue made by Dispatch::threadPerWork() has no pool: each work runs at once on a thread of its own.
class WorkQueue
{
public:
    WorkQueue(QString label, int width);
    WorkQueue(const WorkQueue &) = delete;
    WorkQueue &operator=(const WorkQueue &) = delete;

    const QString &label() const { return m_label; }

    // The most work running at once.
    int width() const { return m_threadPerWork ? std::numeric_limits<int>::max() : m_pool.maxThreadCount(); }

    QThreadPool *pool() { return &m_pool; }

    // Higher priority runs first among queued work; work of one priority keeps its order. writes names what the
    // work writes, for a queue finished at exit. False when the work will never run: on a queue of a thread per
    // work, no thread could be started for it (the process has none left), and the work is dropped.
    bool async(std::function<void()> work, int priority = 0, Writes writes = {});

    // Queues work that starts once the work queued on earlier (a serial queue) before now has ended, run or
    // dropped: so work here can wait for what was asked there before it without waiting for what comes after.
    // It counts here at once (the queue is not idle, waitForDone() waits for it) and holds no worker while it
    // waits; work queued so on one queue after one earlier queue keeps its order.
    void asyncAfter(WorkQueue &earlier, std::function<void()> work, Writes writes = {});

    // Blocks until every work queued so far, and what was queued meanwhile, has ended.
    void waitForDone();

    // Drops the work not started yet and waits for the running work to end (and for the work still waiting
    // for another queue, which starts once that queue let it).
    void drain();

    // Nothing queued and nothing running.
    bool isIdle() const;

    // A sign of the work going on, which changes whenever a work ends or a running work's thread takes CPU time:
    // a thread stuck in the kernel on a disk that does not answer takes none.
    QPair<quint64, qint64> sign() const;

    // The quit gave up on the work queued so far (Dispatch::settle()): what it writes, and from now on, until
    // that work ends, the waits at exit pass this queue by.
    QList<Writes> giveUp();

    // The quit gave up on work here that has not ended yet.
    bool isHeld() const;

    // Work that has not ended yet and was not given up on: what the quit waits for.
    bool owesWork() const;

    // What the work counted in and not ended yet writes (a queue finished at exit).
    QList<Writes> owedWrites() const;

private:
    friend WorkQueue &Dispatch::serialFinishedAtExit(const QString &label);
    friend WorkQueue &Dispatch::threadPerWork(const QString &label);
    // Counts a work in; the token counts it out when it goes, run or dropped.
    std::shared_ptr<void> counted(Writes writes = {});
    bool start(std::function<void()> work, std::shared_ptr<void> ended, int priority);
    void ended(quint64 serial);

    QString m_label;
    // Callbacks its work hands to the main thread are owed to the user: waited for by Dispatch::settle().
    bool m_finishedAtExit = false;
    // Each work on a fresh thread that nothing joins, and no pool.
    bool m_threadPerWork = false;
    // Before the pool: its end (which ends or drops the work left) still counts into them.
    mutable QMutex m_countLock;
    QWaitCondition m_endedOne;
    quint64 m_queued = 0;
    quint64 m_ended = 0;
    // What the work counted in and not ended yet writes, by its number (a queue finished at exit).
    QMap<quint64, Writes> m_writes;
    // The CPU clocks of the threads running work now, by the work's number.
    QMap<quint64, clockid_t> m_running;
    // The count of work queued when the quit gave up on it; none: never given up.
    std::optional<quint64> m_givenUpAt;
    // Work of other queues waiting for this one's count of ended work to reach a mark, in the order asked.
    QList<QPair<quint64, std::function<void()>>> m_afterMarks;
    QThreadPool m_pool;
};

// Threads that help one call with its work and that it joins before it returns (a folder's details, a batch's
// flushes, a paste's encodings). A helper that cannot be started is no failure of the work: start() says so,
// and the caller does that share itself. Joins every helper started when it goes.
class JoinedThreads
{
public:
    JoinedThreads() = default;
    JoinedThreads(const JoinedThreads &) = delete;
    JoinedThreads &operator=(const JoinedThreads &) = delete;

    ~JoinedThreads() { join(); }

    // Runs body on a new thread; false when none could be started (body did not run).
    bool start(std::function<void()> body);
    void join();

private:
    std::vector<std::thread> m_threads;
};

namespace Dispatch
{

// Runs fn on the main thread from the event loop, after what is already queued there.
// The one way a worker hands a result back to published state. Dropped once the application object is gone.
void toMain(std::function<void()> fn);
// Main thread: runs fn in a later turn of the event loop, as a callback owed to the user, which settle()
// waits for too: for main-thread work taken a share per turn that must end before the process does.
void later(std::function<void()> fn);

bool isMainThread();

// Starts body on a new thread named name (15 bytes of it), which nothing joins. False when the system has no
// thread left to give (a pid limit, memory): body never runs then, and the caller answers as for a disk that
// does not answer, rather than the process ending on an exception nobody catches.
bool startThread(const QByteArray &name, std::function<void()> body);

// The shared concurrent queues for folder side tasks and long jobs. Both are never released, and are
// drained when the application object goes: nothing of theirs runs while the libraries' statics are
// destroyed at exit.
WorkQueue &userInitiated();
WorkQueue &utility();

// A new concurrent queue drained as those two are when the application object goes. Never released; callers
// keep it in a static of their own.
WorkQueue &drainedAtExit(const QString &label, int width);

// A new queue that runs each work at once on a fresh thread of its own, which nothing joins, not even the exit:
// for work that may block in the kernel for as long as a disk or a network sleeps (a stat, a read), which must
// hold nobody. Such work owns everything it touches, so that it may end after whoever asked for it went. Never
// released; callers keep it in a static of their own.
WorkQueue &threadPerWork(const QString &label);

// Drains every queue made by drainedAtExit (the shared ones included): what is queued is dropped, what runs is
// waited for. The application object's going does it; tests do it between cases.
void drainAll();

// A new serial queue whose work, queued and running, all finishes when the application object goes: for
// writes that a cut-off would leave half done. Never released; callers keep it in a static of their own.
WorkQueue &serialFinishedAtExit(const QString &label);

// Main thread, before the process ends (and wherever every change asked for must be on disk): runs the
// queues finished at exit until they are idle, and delivers every callback their work handed to the main
// thread, with whatever those queue in turn (an undo that waited for a step, its writes, their results), in
// order. Other callbacks handed to the main thread run on the way; nothing else of the event loop does, but
// what meanwhile does, called every few milliseconds while the queues' work runs (the quit keeps the window
// answering there). With a quiet limit, a queue whose work shows no sign of going on for that long (sign()) is
// given up: its work and that of every queue waiting for it is left to end whenever its disk answers, and
// what it writes is returned; however long the work that goes on takes, it is waited for.
QList<Writes> settle(
    std::optional<std::chrono::milliseconds> quiet = std::nullopt, const std::function<void()> &meanwhile = {});

// What the work of the queues finished at exit that has not ended yet writes: the quit tells what it waits for.
QList<Writes> owedWrites();

// Blocks until the queues finished at exit have run everything queued on them, and what that queued on them in
// turn; callbacks to the main thread are not run. Any thread but the queues' own. Work a quit gave up on is not
// waited for.
void finishQueues();

// Main thread, once what the user asked for is written or given up (settle()), before the teardown: from now on
// the process ends with status by itself as soon as nothing of it has taken CPU time for quiet. The teardown
// waits for the work it drops (a decode, a listing) to end, and a thread stuck in the kernel on a disk that
// does not answer never does: nothing the user asked for is left, so the process goes without it.
void endWhenQuiet(int status, std::chrono::milliseconds quiet);

// Makes exit() itself wait for the queues finished at exit, on the paths that never come back to main() (the
// windowing system gone, Qt ending the process from inside): what was queued for the disk is written before
// the process ends (finishOnExit()). A callback of that work to the main thread cannot run any more, so an undo
// that waited for it is lost. Called by the queues when work arrives; needs no call of its own.
void finishAtExit();

// How exit() ends on those paths while the application lives, as its quit does (settle()): the queues finished at
// exit are waited for while their work shows a sign of going on, and once none has shown one for quiet, what that
// work writes is handed to tell (which names it to the user) and the process ends without it, as soon as nothing
// of it takes CPU time for quiet (endWhenQuiet()). An empty tell (the application gone): exit() waits for the
// queues to the end.
void setExitLimit(std::chrono::milliseconds quiet, std::function<void(const QList<Writes> &)> tell);

// What exit() waits for on those paths, under the limit setExitLimit() set; true when it gave up on work that a
// disk holds (told already). Any thread but the queues' own; callbacks to the main thread are not run.
bool finishOnExit();

} // namespace Dispatch

} // namespace quorl
