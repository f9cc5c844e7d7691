#pragma once

// The looks at disks that may sleep: what a folder is, what it holds, asked by a click, a start or a menu and
// waited for without the window waiting, and a backup location's look asked by a job. A look runs on a thread of
// the looks' own and comes back on the main thread with its answer, or without one once the looks' time limit
// passed: a sleeping share or a stopped FUSE daemon holds the look's thread and nothing else, and the window says
// the folder did not answer. Nothing comes back once the asker went; a late answer is dropped.
//
// A stat on a disk that does not answer cannot be interrupted, so its thread is lost until the disk wakes: the
// looks at one disk (one mounted filesystem) run a few at a time, and at one folder (or file) one at a time,
// since a second look there would only wait beside the first. The rest wait their turn behind them, up to the limit;
// the threads of a disk that answers take the next look as each ends. A look whose thread cannot be started (the
// process has none left) answers as one whose disk did not answer.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

class QTimer;

namespace quorl
{

// What a look at a path found.
enum class PathLook {
    folder, // a folder (a link to one included)
    file, // something that is not a folder
    missing, // nothing there, or nothing that can be reached (a drive gone)
    noAnswer, // its disk did not answer within the time limit (a share asleep, a FUSE daemon stopped)
};

// What a look at a path found, with the filesystem it lies on when something was there: two paths of one device
// are on one filesystem, so a move between them is a rename.
struct PathFound {
    PathLook look = PathLook::missing;
    std::optional<quint64> device; // st_dev, for a folder or a file found
};

// How long a look at a folder on a disk that may sleep (a destination, a backup location) waits for its answer
// before that disk counts as not answering.
inline constexpr std::chrono::milliseconds kDiskLookLimit{10000};

// The looks' limit this process waits: kDiskLookLimit, or a shorter one from QUORL_DISK_LOOK_LIMIT_MS, read once.
// A test seam: a test that starts the real binary beside a disk that never answers waits out the limit, and the
// suite with it. No shorter than a second, so that a share that answers slowly still counts as answering.
std::chrono::milliseconds diskLookLimit();

namespace DiskLook
{

// What is at path, on the calling thread (a look's own); a path that cannot be reached is missing.
PathFound findNow(const QString &path);

} // namespace DiskLook

class DiskLooks
{
    struct Turns;

public:
    // Looks at one disk at once, and looks waiting their turn in all: past that a look answers as not answered.
    static constexpr int kPerDisk = 4;
    static constexpr qsizetype kMostWaiting = 100'000;

    // Starts body on a thread that nothing joins; false when none could be started (body never runs).
    using ThreadStart = std::function<bool(std::function<void()> body)>;
    // A hold made on the look's own thread before it looks at a path: tests stand for a disk that stops answering
    // with it (the window's looks and a backup's alike).
    using Hold = std::function<void(const QString &path)>;

    // perDisk: the looks at one disk at once; start: how a look's thread is started (a named thread by default).
    explicit DiskLooks(int perDisk = kPerDisk, ThreadStart start = {});
    ~DiskLooks();
    DiskLooks(const DiskLooks &) = delete;
    DiskLooks &operator=(const DiskLooks &) = delete;

    // How long a look waits for its answer: the disk looks' limit (diskLookLimit()), or what a test set.
    std::chrono::milliseconds limit() const;
    // Tests shorten the limit; returns the one before.
    std::chrono::milliseconds setLimit(std::chrono::milliseconds limit);

    // The hold looks make from now on (none: every look goes ahead); returns the one before.
    Hold setHold(Hold hold);

    // The threads looking at a disk now, held or not.
    int threads() const;

    // The window's looks asked so far (find, at, run), joined ones included.
    quint64 asked() const { return m_asked; }

    // Any thread: runs work on a look's thread after the hold for path, once path's turn came; exactly one of work
    // or refused runs, refused on whichever thread finds that work cannot run: no thread could be started, or too
    // many looks wait (those whose limit from their post passed are dropped then, refused too).
    void post(const QString &path, std::function<void()> work, std::function<void()> refused);

    // The looks as a worker holds them: its own share of their turns, so that a worker that outlives the owner of
    // these looks (a plan that ends after its window went) still posts and reads the limit safely.
    class Remote
    {
    public:
        std::chrono::milliseconds limit() const;
        // As DiskLooks::post.
        void post(const QString &path, std::function<void()> work, std::function<void()> refused) const;

    private:
        friend class DiskLooks;

        explicit Remote(std::shared_ptr<Turns> turns)
            : m_turns(std::move(turns))
        {
        }

        std::shared_ptr<Turns> m_turns;
    };

    // Any thread, while these looks live.
    Remote remote() const { return Remote(m_turns); }

    // Runs work(path) on a look's thread and comes back on the main thread with back(owner, its result), or with
    // back(owner, nullopt) once the limit passed without an answer; nothing comes back once the owner went.
    template <typename Owner, typename Work, typename Back>
    void run(Owner *owner, const QString &path, Work work, Back back)
    {
        using Result = std::invoke_result_t<Work &, const QString &>;
        const QPointer<Owner> self(owner);
        auto shared = std::make_shared<Back>(std::move(back));
        start(
            owner,
            path,
            [path, work = std::move(work), self, shared]() mutable -> std::function<void()> {
                Result result = work(path);
                return [self, shared, result = std::move(result)]() mutable {
                    if (self)
                        (*shared)(*self, std::optional<Result>(std::move(result)));
                };
            },
            [self, shared] {
                if (self)
                    (*shared)(*self, std::optional<Result>());
            });
    }

    // Looks at what path is and comes back on the main thread with back(owner, found), or with back(owner,
    // {noAnswer}) once the limit passed; nothing comes back once the owner went. A look at the path that has been
    // on its way for a while is joined rather than asked again, so that clicks at a share asleep pile up nothing.
    template <typename Owner, typename Back> void find(Owner *owner, const QString &path, Back back)
    {
        const QPointer<Owner> self(owner);
        ask(owner, path, [self, back = std::move(back)](const PathFound &found) mutable {
            if (self)
                back(*self, found);
        });
    }

    // The same, with back(owner, what path is) alone.
    template <typename Owner, typename Back> void at(Owner *owner, const QString &path, Back back)
    {
        find(owner, path, [back = std::move(back)](Owner &self, const PathFound &found) mutable {
            back(self, found.look);
        });
    }

    // The folder an open panel may start in, which the panel reads on the UI thread: back(owner, folder) once the
    // folder answered a look as a folder, else back(owner, an empty text) (the panel starts elsewhere); at once for
    // no folder.
    template <typename Owner, typename Back> void answeringFolder(Owner *owner, const QString &folder, Back back)
    {
        if (folder.isEmpty()) {
            back(*owner, QString());
            return;
        }
        at(owner, folder, [folder, back = std::move(back)](Owner &self, PathLook found) mutable {
            back(self, found == PathLook::folder ? folder : QString());
        });
    }

private:
    struct PathAsk;

    // Main thread: work runs on a look's thread after the hold; what it returns, or silent once the limit passed
    // without it, runs on the main thread: exactly one of them, and neither once owner went.
    void start(
        QObject *owner, const QString &path, std::function<std::function<void()>()> work, std::function<void()> silent);
    void ask(QObject *owner, const QString &path, std::function<void(const PathFound &)> back);
    // Main thread: calls answer(what path is) once the look at path answers, which may be noAnswer.
    void askAbout(const QString &path, std::function<void(const PathFound &)> answer);
    // Main thread: runs expired once the limit from now passed.
    void expireLater(std::function<void()> expired);
    void armDeadline();
    void expireDue();
    // A thread of disk's: runs the looks there that wait, one after the other, and ends once none waits.
    static void lookAtDisk(const std::shared_ptr<Turns> &turns, const QString &disk);

    std::shared_ptr<Turns> m_turns; // shared with the looks' threads, which may outlive this
    // The asks on their way, by path; shared with their answers on the way back. Main thread only.
    std::shared_ptr<QHash<QString, std::shared_ptr<PathAsk>>> m_onTheirWay;
    std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> m_deadlines;
    std::unique_ptr<QTimer> m_deadlineTimer;
    quint64 m_asked = 0;
};

} // namespace quorl
