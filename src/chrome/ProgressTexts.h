#pragma once

// What the progress panel shows of a job, worked out apart from the widgets: its titles, counts, status,
// the lane cards' texts and the sizes that depend on the number of backup lanes.

#include "chrome/JobLane.h"
#include "chrome/JobProgress.h"

#include <QString>

namespace quorl::ProgressTexts
{

struct KindLook {
    QString title; // "COPY"
    QString symbol; // "doc.on.doc"
};

KindLook kindLook(JobProgress::Kind kind);

// The panel's fixed width: 680 with up to one backup lane, 760 with two, 900 with three or more.
int panelWidth(int backupLanes);
// The source card's fixed width: 200, or 220 with more than two backup lanes.
int sourceCardWidth(int backupLanes);

// A lane that runs and has moved no byte for this long waits for its disk (asleep, or a share that stopped
// answering): its speed and the time left would only repeat what was true before.
inline constexpr double kWaitingAfterSeconds = 5;

// Every lane of the job that runs has moved no byte for kWaitingAfterSeconds.
bool waitsForDisk(const JobProgress &job);

// Files processed, failed ones included, of the target lane.
qint64 processed(const JobLane::Snapshot &target);
// "12 / 40 photos".
QString countText(const JobProgress &job, const JobLane::Snapshot &target);
// "stopping…" once Stop was pressed, else "waiting for the disk…" (waitsForDisk()), else the job's note, else its
// time left.
QString statusText(const JobProgress &job);
// "1:12 elapsed · about 2:05 left".
QString elapsedLine(const JobProgress &job);

// A byte amount as file sizes are shown: decimal units, "1.2 GB", "532 bytes".
QString bytesText(qint64 bytes);
// "1.2 GB of 3.4 GB".
QString bytesOfTotal(const JobLane::Snapshot &target);

// One lane card's reading.
struct LaneStatus {
    double fraction = 0; // 0 while the total is unknown
    bool done = false; // bytes reached a known total
    QString state; // "Done", "42%", or why the location takes no part
    QString failed; // "· 3 failed", or empty
    QString speed; // "85.3 MB/s" while running and measured, "waiting for the disk" while it moves nothing, else empty
};

// skipped: why the location takes no part (JobLane::skipped()), shown instead of its percent.
LaneStatus laneStatus(const JobLane::Snapshot &s, const QString &skipped = QString());

// The fill of a progress bar of the given width and height: nothing at 0, never narrower than high once
// started, the whole width at 1.
double barFillWidth(double fraction, double width, double height);

} // namespace quorl::ProgressTexts
