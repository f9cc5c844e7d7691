#include "platform/DiskLook.h"

#include "platform/Dispatch.h"
#include "platform/VolumeMonitor.h"

#include <QFile>
#include <QMutex>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <deque>

#include <sys/stat.h>

namespace quorl
{

namespace
{

using Clock = std::chrono::steady_clock;

// A look on its way this long waits for a disk that is slow or asleep: a later ask at its path joins it rather
// than starting another, since another look would only wait beside it. A younger one may predate a change the
// asker made (a folder removed a moment before a click): the ask looks afresh.
constexpr std::chrono::milliseconds kJoinedAfter{100};

// How long the mount table read last names the disks of the paths looked at: a drive plugged in meanwhile is
// seen within it.
constexpr std::chrono::seconds kMountsKept{1};

// How many asks whose time ran out answer in one turn of the event loop.
constexpr qsizetype kExpiredPerTurn = 500;

} // namespace

namespace DiskLook
{

PathFound findNow(const QString &path)
{
    struct stat st {
    };

    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {S_ISDIR(st.st_mode) ? PathLook::folder : PathLook::file, quint64(st.st_dev)};
}

} // namespace DiskLook

std::chrono::milliseconds diskLookLimit()
{
    static const std::chrono::milliseconds s =
        Dispatch::limitFromEnvironment("QUORL_DISK_LOOK_LIMIT_MS", kDiskLookLimit, std::chrono::seconds(1));
    return s;
}

// The looks waiting their turn and those running, by disk and folder; shared with the looks' threads, which
// outlive the DiskLooks on a disk that sleeps.
struct DiskLooks::Turns {
    struct Job {
        QString path;
        Clock::time_point due;
        Hold hold;
        std::function<void()> work;
        std::function<void()> refused;
    };

    // The looks at one path: one at a time, since a second would only wait beside the first.
    struct Folder {
        QString disk;
        std::deque<Job> waiting;
        bool busy = false; // a look there runs
    };

    struct Disk {
        int running = 0; // threads
        std::deque<QString> ready; // paths with looks waiting and none running, in the order they came
    };

    mutable QMutex lock;
    int perDisk = kPerDisk;
    ThreadStart startThread;
    std::chrono::milliseconds limit = diskLookLimit();
    Hold hold;
    QHash<QString, Folder> folders; // by path
    QHash<QString, Disk> disks;
    qsizetype waiting = 0;
    int threads = 0;
    QStringList mountPoints; // longest first
    std::optional<Clock::time_point> mountsRead;

    // The mount point path lies under. The table is the kernel's (procfs), never a disk's.
    QString diskOf(const QString &path)
    {
        const Clock::time_point now = Clock::now();
        if (!mountsRead || now - *mountsRead >= kMountsKept) {
            mountsRead = now;
            mountPoints.clear();
            QFile table(QStringLiteral("/proc/self/mountinfo"));
            if (table.open(QIODevice::ReadOnly)) {
                for (const MountEntry &entry : MountTable::parse(table.readAll()))
                    mountPoints.append(entry.mountPoint);
            }
            std::sort(mountPoints.begin(), mountPoints.end(), [](const QString &a, const QString &b) {
                return a.size() > b.size();
            });
        }
        for (const QString &mount : std::as_const(mountPoints)) {
            if (path == mount || mount == QLatin1String("/")
                || (path.startsWith(mount) && path.at(mount.size()) == QLatin1Char('/')))
                return mount;
        }
        return QStringLiteral("/");
    }

    // Takes out the looks whose time passed, when too many wait; their refusals are the caller's to run, outside the
    // lock.
    void dropExpired(std::vector<std::function<void()>> &refusals)
    {
        const Clock::time_point now = Clock::now();
        for (Folder &folder : folders) {
            auto expired = std::stable_partition(folder.waiting.begin(), folder.waiting.end(), [now](const Job &job) {
                return job.due > now;
            });
            for (auto job = expired; job != folder.waiting.end(); ++job)
                refusals.push_back(std::move(job->refused));
            waiting -= folder.waiting.end() - expired;
            folder.waiting.erase(expired, folder.waiting.end());
        }
        // A folder left without looks stays listed as ready until a thread passes it by.
    }

    // The next look at disk to run, its path marked busy; none when nothing waits. A look whose time ran out still
    // runs: an ask at its path may have joined it since.
    std::optional<Job> next(const QString &disk, QString *at)
    {
        Disk &turns = disks[disk];
        while (!turns.ready.empty()) {
            const QString key = turns.ready.front();
            turns.ready.pop_front();
            const auto folder = folders.find(key);
            // Listed twice, or its looks dropped meanwhile: its look running puts it back once it ends.
            if (folder == folders.end() || folder->busy)
                continue;
            if (!folder->waiting.empty()) {
                Job job = std::move(folder->waiting.front());
                folder->waiting.pop_front();
                --waiting;
                folder->busy = true;
                *at = key;
                return job;
            }
            folders.erase(folder);
        }
        return std::nullopt;
    }

    // The looks of a disk that has no thread and can start none: all refused.
    void refuseAll(const QString &disk, std::vector<std::function<void()>> &refusals)
    {
        Disk &turns = disks[disk];
        for (const QString &key : turns.ready) {
            const auto folder = folders.find(key);
            if (folder == folders.end())
                continue;
            for (Job &job : folder->waiting)
                refusals.push_back(std::move(job.refused));
            waiting -= qsizetype(folder->waiting.size());
            folders.erase(folder);
        }
        disks.remove(disk);
    }
};

namespace
{

void runAll(std::vector<std::function<void()>> &calls)
{
    for (std::function<void()> &call : calls) {
        if (call)
            call();
    }
    calls.clear();
}

} // namespace

void DiskLooks::lookAtDisk(const std::shared_ptr<Turns> &turns, const QString &disk)
{
    for (;;) {
        QString folder;
        std::optional<Turns::Job> job;
        {
            const QMutexLocker lock(&turns->lock);
            job = turns->next(disk, &folder);
            if (!job) {
                --turns->threads;
                if (--turns->disks[disk].running == 0)
                    turns->disks.remove(disk);
            }
        }
        if (!job)
            return;
        if (job->hold)
            job->hold(job->path);
        job->work();
        job.reset();
        const QMutexLocker lock(&turns->lock);
        const auto at = turns->folders.find(folder);
        if (at == turns->folders.end())
            continue;
        at->busy = false;
        if (at->waiting.empty())
            turns->folders.erase(at);
        else
            turns->disks[disk].ready.push_back(folder);
    }
}

DiskLooks::DiskLooks(int perDisk, ThreadStart start)
    : m_turns(std::make_shared<Turns>())
    , m_onTheirWay(std::make_shared<QHash<QString, std::shared_ptr<PathAsk>>>())
{
    m_turns->perDisk = qMax(1, perDisk);
    m_turns->startThread = start ? std::move(start) : ThreadStart([](std::function<void()> body) {
        return Dispatch::startThread(QByteArrayLiteral("quorl.look"), std::move(body));
    });
}

DiskLooks::~DiskLooks() = default;

std::chrono::milliseconds DiskLooks::limit() const
{
    return remote().limit();
}

std::chrono::milliseconds DiskLooks::setLimit(std::chrono::milliseconds limit)
{
    const QMutexLocker lock(&m_turns->lock);
    std::swap(m_turns->limit, limit);
    return limit;
}

DiskLooks::Hold DiskLooks::setHold(Hold hold)
{
    const QMutexLocker lock(&m_turns->lock);
    std::swap(m_turns->hold, hold);
    return hold;
}

int DiskLooks::threads() const
{
    const QMutexLocker lock(&m_turns->lock);
    return m_turns->threads;
}

void DiskLooks::post(const QString &path, std::function<void()> work, std::function<void()> refused)
{
    remote().post(path, std::move(work), std::move(refused));
}

std::chrono::milliseconds DiskLooks::Remote::limit() const
{
    const QMutexLocker lock(&m_turns->lock);
    return m_turns->limit;
}

void DiskLooks::Remote::post(const QString &path, std::function<void()> work, std::function<void()> refused) const
{
    std::vector<std::function<void()>> refusals;
    std::optional<QString> startFor;
    {
        const QMutexLocker lock(&m_turns->lock);
        Turns &turns = *m_turns;
        if (turns.waiting >= kMostWaiting)
            turns.dropExpired(refusals);
        if (turns.waiting >= kMostWaiting) {
            refusals.push_back(std::move(refused));
        } else {
            const QString &key = path;
            Turns::Folder &folder = turns.folders[key];
            if (folder.disk.isEmpty())
                folder.disk = turns.diskOf(path);
            folder.waiting.push_back(
                {path, Clock::now() + turns.limit, turns.hold, std::move(work), std::move(refused)});
            ++turns.waiting;
            const QString disk = folder.disk;
            const bool readyNow = !folder.busy && folder.waiting.size() == 1;
            Turns::Disk &looks = turns.disks[disk];
            if (readyNow)
                looks.ready.push_back(key);
            if (looks.running < turns.perDisk && !looks.ready.empty()) {
                ++looks.running;
                ++turns.threads;
                startFor = disk;
            }
        }
    }
    runAll(refusals);
    if (!startFor)
        return;
    const std::shared_ptr<Turns> turns = m_turns;
    if (turns->startThread([turns, disk = *startFor] {
            lookAtDisk(turns, disk);
        }))
        return;
    {
        const QMutexLocker lock(&turns->lock);
        --turns->threads;
        // The disk's other threads take its looks in turn; without one, none of them can run.
        if (--turns->disks[*startFor].running == 0)
            turns->refuseAll(*startFor, refusals);
    }
    runAll(refusals);
}

// One look at a path on its way, joined by the asks for the same path that come once it waited a while, until it
// answers. Main thread only.
struct DiskLooks::PathAsk {
    Clock::time_point started = Clock::now();
    std::vector<std::function<void(const PathFound &)>> waiting;
};

void DiskLooks::askAbout(const QString &path, std::function<void(const PathFound &)> answer)
{
    QHash<QString, std::shared_ptr<PathAsk>> &asks = *m_onTheirWay;
    if (const std::shared_ptr<PathAsk> ask = asks.value(path); ask && Clock::now() - ask->started >= kJoinedAfter) {
        ask->waiting.push_back(std::move(answer));
        return;
    }
    auto ask = std::make_shared<PathAsk>();
    ask->waiting.push_back(std::move(answer));
    asks.insert(path, ask);
    const auto answered = [table = m_onTheirWay, path, ask](const PathFound &found) {
        Dispatch::toMain([table, path, ask, found] {
            if (table->value(path) == ask)
                table->remove(path);
            for (const std::function<void(const PathFound &)> &answer : ask->waiting)
                answer(found);
        });
    };
    post(
        path,
        [path, answered] {
            answered(DiskLook::findNow(path));
        },
        [answered] {
            answered({PathLook::noAnswer, std::nullopt});
        });
}

void DiskLooks::expireLater(std::function<void()> expired)
{
    if (!m_deadlineTimer) {
        m_deadlineTimer = std::make_unique<QTimer>();
        m_deadlineTimer->setSingleShot(true);
        m_deadlineTimer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_deadlineTimer.get(), &QTimer::timeout, m_deadlineTimer.get(), [this] {
            expireDue();
        });
    }
    const auto due = m_deadlines.emplace(Clock::now() + limit(), std::move(expired));
    // Never at once, even at a limit of nothing: the asker hears back after it asked, as from a look.
    if (due == m_deadlines.begin() || !m_deadlineTimer->isActive())
        armDeadline();
}

void DiskLooks::armDeadline()
{
    if (m_deadlines.empty())
        return;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(m_deadlines.begin()->first - Clock::now());
    m_deadlineTimer->start(int(std::max<qint64>(wait.count(), 0)));
}

void DiskLooks::expireDue()
{
    const Clock::time_point now = Clock::now();
    std::vector<std::function<void()>> due;
    // Thousands asked at once run out at once: a share of them per turn, the window answering in between.
    while (!m_deadlines.empty() && m_deadlines.begin()->first <= now && qsizetype(due.size()) < kExpiredPerTurn) {
        due.push_back(std::move(m_deadlines.begin()->second));
        m_deadlines.erase(m_deadlines.begin());
    }
    armDeadline();
    // An answer may ask again, and arm the timer for itself.
    runAll(due);
}

void DiskLooks::start(
    QObject *owner, const QString &path, std::function<std::function<void()>()> work, std::function<void()> silent)
{
    ++m_asked;
    // Both ends come back on the main thread: whichever comes first settles the look, the other finds it settled.
    // The look's thread reads it too: a look whose asker heard it did not answer is not made once its turn comes.
    auto settled = std::make_shared<std::atomic<bool>>(false);
    const QPointer<QObject> self(owner);
    const auto quiet = [settled, self, silent] {
        if (settled->load() || !self)
            return;
        settled->store(true);
        silent();
    };
    expireLater(quiet);
    post(
        path,
        [work = std::move(work), settled, self]() mutable {
            if (settled->load())
                return;
            std::function<void()> answered = work();
            Dispatch::toMain([settled, self, answered = std::move(answered)] {
                if (settled->load() || !self)
                    return;
                settled->store(true);
                answered();
            });
        },
        [quiet] {
            Dispatch::toMain(quiet);
        });
}

void DiskLooks::ask(QObject *owner, const QString &path, std::function<void(const PathFound &)> back)
{
    ++m_asked;
    auto settled = std::make_shared<bool>(false);
    const QPointer<QObject> self(owner);
    const auto answer = [settled, self, back = std::move(back)](const PathFound &found) {
        if (*settled || !self)
            return;
        *settled = true;
        back(found);
    };
    expireLater([answer] {
        answer({PathLook::noAnswer, std::nullopt});
    });
    askAbout(path, answer);
}

} // namespace quorl
