#pragma once

// The one shape of a long job's work (a copy, a move, an export, an import with its backups): the job's worker
// hands every look at, read of and write to a disk that may stop answering to a strand, a thread of its own, and
// waits for it here. A stat or a write on a sleeping share or a stopped FUSE daemon cannot be interrupted, so the
// watch never waits for the kernel: it waits for the strand's signs. A look has a time limit; a read or a write
// goes on as long as it shows signs of going on, and once the job is stopped, one that shows none for
// kStoppedQuiet is given up. Its thread is left behind, never joined; from then on it changes nothing of the
// job's, and what it half did it takes back itself whenever the disk answers again.

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QWaitCondition>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quorl
{

class JobWatch;
class Lanes;
class WorkQueue;

// How long a stopped job waits for a strand that shows no sign of going on: a healthy one ends at its next step
// (a step of a file, a file), one held by a disk that stopped answering never does. Short enough that Stop ends a
// job within a second whatever a strand is stuck on.
inline constexpr std::chrono::milliseconds kStoppedQuiet{600};

// One strand of a job's work, as the work sees itself. Any thread.
class Strand
{
public:
    // A sign that the work goes on; false once the job gave it up (the work then ends, taking back what it half
    // did).
    bool goesOn() const;

    // The job was stopped: the work ends at its next step.
    bool isStopped() const;

    // The work waits for more to be handed to it (a backup location for the next library copy), not for a disk:
    // never given up while idle. Leaving idle is a sign of going on.
    void setIdle(bool idle) const;

    // Runs hand under the watch's lock unless the strand was given up: a result lands whole before the job gives
    // the strand up, or not at all. False when given up. hand must not touch the disk.
    bool hand(const std::function<void()> &hand) const;

    // The work writes through temporaries in folder. Should the job give the strand up, a write held by the disk
    // may leave one half-written there when the process ends before the disk answers: the folder is noted
    // (JobWatch::sweepLeftBehind()), and swept by the strand itself once its disk answers.
    void writesInto(const QString &folder) const;

private:
    friend class JobWatch;
    Strand(std::shared_ptr<JobWatch> watch, qsizetype index);

    std::shared_ptr<JobWatch> m_watch;
    qsizetype m_index;
};

using StrandPtr = std::shared_ptr<Strand>;

// A job's stop and the watch over its strands, shared by the job, its worker and its strands (which may end
// after the job). Made with std::make_shared.
class JobWatch : public std::enable_shared_from_this<JobWatch>
{
public:
    JobWatch();
    virtual ~JobWatch() = default;
    JobWatch(const JobWatch &) = delete;
    JobWatch &operator=(const JobWatch &) = delete;

    // Stops the job (Stop, a quit); wakes every wait. Nothing clears it.
    void stop();
    bool isStopped() const;

    // Starts work on a strand of its own: a thread of the job strands' lane, never joined. crew groups strands
    // that are waited for together (a copy's backups); a strand started while its crew is waited for joins the
    // wait.
    StrandPtr start(const Lanes &lanes, std::function<void(Strand &)> work, int crew = 0);

    // The same from a strand of the job (a plan that starts its backups), on the lane its strands took.
    StrandPtr startBeside(std::function<void(Strand &)> work, int crew);

    // Waits until every strand of the crew ended or was given up: once the job is stopped, a strand silent for
    // kStoppedQuiet; with a limit, one that has not ended within it from now (a look). True when none was given up
    // by this wait or before.
    bool wait(int crew, std::optional<std::chrono::milliseconds> limit = std::nullopt);

    // The strand was given up.
    bool isGivenUp(const Strand &strand) const;

    // Runs work on a strand and waits for it (a crew of its own): its result, or none when it was given up.
    template <typename Result>
    std::optional<Result> run(const Lanes &lanes,
        std::function<Result(Strand &)> work,
        std::optional<std::chrono::milliseconds> limit = std::nullopt)
    {
        auto slot = std::make_shared<std::optional<Result>>();
        const int crew = newCrew();
        start(
            lanes,
            [slot, work = std::move(work)](Strand &strand) {
                Result result = work(strand);
                strand.hand([&] {
                    *slot = std::move(result);
                });
            },
            crew);
        wait(crew, limit);
        const QMutexLocker lock(&m_lock);
        m_crews.remove(crew); // nobody starts or waits for it again
        return *slot;
    }

    // A crew no strand has yet.
    int newCrew();

    // At start: the folders strands given up on wrote into (Strand::writesInto()) and never swept, because the
    // process ended before their disks answered, are swept of the temporaries left there, each on a thread of its
    // own that nothing waits for; a folder leaves the note once swept. The note lies in the user's state folder.
    static void sweepLeftBehind(const Lanes &lanes);

    // The folders noted (tests).
    static QStringList leftBehind();

private:
    friend class Strand;

    struct Signs {
        qint64 last = 0; // the clock's ms
        bool ended = false;
        bool givenUp = false;
        bool idle = false;
        QStringList folders; // it writes into (Strand::writesInto())
    };

    // The strand ended; the folders it wrote into when it had been given up on.
    QStringList end(qsizetype index);
    bool waitLocked(int crew, std::optional<std::chrono::milliseconds> limit, QStringList &givenUpIn);
    StrandPtr start(WorkQueue &queue, std::function<void(Strand &)> work, int crew);

    mutable QMutex m_lock;
    QWaitCondition m_changed;
    QElapsedTimer m_clock;
    std::optional<qint64> m_stoppedAt;
    QList<Signs> m_strands;
    // Each crew's strands, by their index in m_strands: a wait looks at its own crew's, however many strands
    // the job started before (a strand per photo).
    QHash<int, QList<qsizetype>> m_crews;
    int m_lastCrew = 0;
    WorkQueue *m_queue = nullptr; // the job strands' lane, never released
};

using JobWatchPtr = std::shared_ptr<JobWatch>;

} // namespace quorl
