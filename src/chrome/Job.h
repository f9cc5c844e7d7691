#pragma once

// A long job (a copy, a move, an export, an import) as one thing: its progress and watch (JobProgress, JobWatch),
// the look at its destination, its driver and its report. The driver runs on a thread of its own, never a worker
// of a shared pool: it waits for the job's strands for as long as the job runs, and on a pool it would hold a
// worker that folder reads and side tasks need. A kind of job supplies only what differs: its lanes and progress
// (its plan), its work on the driver (its step) and what it says when the driver ended (its report).

#include "chrome/JobProgress.h"
#include "platform/JobWatch.h"
#include "platform/Lanes.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace quorl
{

// What a job's driver found of its destination before the work: the folder, nothing (or no folder), no answer in
// time; or the job never ran because no thread could be started for its driver.
enum class FolderLook { there, gone, silent, unstarted };

// Tells the job's progress a phase text from its driver ("finishing backup…"; empty clears it). Any thread.
using JobNote = std::function<void(const QString &note)>;

namespace Job
{

// How long a look at a destination goes on before the window is told what the job waits for.
inline constexpr std::chrono::milliseconds kLookNotice{1000};

// Where a job's driver runs and what it looks at first, whatever its kind.
struct Start {
    // A folder the driver looks at first, on a strand of the job up to lookLimit (a destination from the settings,
    // which may lie on a disk that sleeps or be gone); empty: none, the job is shown at once.
    QString look;
    std::chrono::milliseconds lookLimit = diskLookLimit();
    // The driver waits first for the photo files' writes asked before the job (a copy carries the rating pressed
    // just before), as a strand of the job: a stop ends that wait too.
    bool afterPhotoFiles = false;
    // The driver runs in the photo files' order instead, on their lane's one thread (a move: a flag, a rating or a
    // turn asked after it finds the photos where it left them), which no folder read waits for.
    bool inPhotoFilesOrder = false;
    // Main thread: the look has not answered after kLookNotice (the window says what it waits for).
    std::function<void()> slowLook;
    // Main thread: the job shows from now on (its folder was found, or needed no look).
    std::function<void(JobProgress *)> shown;
};

// The part of a job that differs by kind.
template <typename Result> struct Steps : Start {
    // The work, on the driver's thread: blocking, it hands every wait on a disk to the watch's strands.
    std::function<Result(const JobWatchPtr &watch, const JobNote &note)> work;
    // Main thread, once the driver ended and while the owner lives: the look's answer and, when it found the
    // folder, the work's result (else a default one). The progress (none once it went) is the kind's to end.
    std::function<void(JobProgress *progress, FolderLook look, const Result &result)> report;
};

// The driver's own shape, whatever the result (start() below types it).
struct Driver : Start {
    // The work; returns what the main thread runs once the driver ended.
    std::function<std::function<void(JobProgress *)>(const JobWatchPtr &, const JobNote &)> work;
    // Main thread: the job ended before its work (its folder not there, or no thread for it).
    std::function<void(JobProgress *, FolderLook)> refused;
};

// Starts the job's driver on a thread of its own. Everything the driver and its strands use is theirs: they may
// end after the owner and the progress went.
void start(const Lanes &lanes, QObject *owner, JobProgress *progress, Driver driver);

template <typename Result> void start(const Lanes &lanes, QObject *owner, JobProgress *progress, Steps<Result> steps)
{
    auto report = std::make_shared<decltype(steps.report)>(std::move(steps.report));
    Driver driver;
    static_cast<Start &>(driver) = std::move(static_cast<Start &>(steps));
    driver.work = [work = std::move(steps.work), report](const JobWatchPtr &watch, const JobNote &note) {
        auto result = std::make_shared<Result>(work(watch, note));
        return std::function<void(JobProgress *)>([report, result](JobProgress *progress) {
            (*report)(progress, FolderLook::there, *result);
        });
    };
    driver.refused = [report](JobProgress *progress, FolderLook look) {
        (*report)(progress, look, Result{});
    };
    start(lanes, owner, progress, std::move(driver));
}

} // namespace Job

} // namespace quorl
