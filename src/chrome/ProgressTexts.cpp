/*
 * Turns a job's progress and its lanes' snapshots into the texts and sizes the progress panel
 * shows. Every function here is free and keeps no state. statusText builds on waitsForDisk, which
 * asks each lane for a fresh snapshot. elapsedLine builds on statusText, and laneStatus and
 * bytesOfTotal format their amounts through bytesText.
 */
#include "chrome/ProgressTexts.h"

#include "platform/ByteCount.h"

#include <algorithm>
#include <cmath>

namespace quorl::ProgressTexts
{

KindLook kindLook(JobProgress::Kind kind)
{
    switch (kind) {
    case JobProgress::Kind::importing:
        return {QStringLiteral("IMPORT"), QStringLiteral("sdcard")};
    case JobProgress::Kind::copy:
        return {QStringLiteral("COPY"), QStringLiteral("doc.on.doc")};
    case JobProgress::Kind::move:
        return {QStringLiteral("MOVE"), QStringLiteral("folder")};
    case JobProgress::Kind::export_:
        return {QStringLiteral("EXPORT"), QStringLiteral("square.and.arrow.up")};
    }
    // Reached only when kind holds none of the four listed values; the title and symbol are then
    // both empty.
    return {};
}

int panelWidth(int backupLanes)
{
    return backupLanes <= 1 ? 680 : backupLanes == 2 ? 760 : 900;
}

int sourceCardWidth(int backupLanes)
{
    return backupLanes > 2 ? 220 : 200;
}

qint64 processed(const JobLane::Snapshot &target)
{
    // Failed files count as processed, so the count still reaches the total when some fail: 30
    // copied and 2 failed of 32 reads "32 / 32".
    return target.files + target.failed;
}

QString countText(const JobProgress &job, const JobLane::Snapshot &target)
{
    return QStringLiteral("%1 / %2 %3").arg(processed(target)).arg(job.filesTotal()).arg(job.unit());
}

bool waitsForDisk(const JobProgress &job)
{
    // The target lane always comes first. The source lane is added only when the job has one, and
    // the backup lanes follow.
    QList<JobLanePtr> lanes{job.target()};
    if (job.source())
        lanes.append(job.source());
    lanes += job.backups();
    bool running = false;
    for (const JobLanePtr &lane : std::as_const(lanes)) {
        const JobLane::Snapshot s = lane->snapshot();
        // A lane that does not run neither keeps the job from waiting nor makes it wait.
        if (!s.runs)
            continue;
        // One running lane that moved a byte within the last 5 seconds is enough to say the job is
        // not waiting.
        if (s.quietSeconds < kWaitingAfterSeconds)
            return false;
        running = true;
    }
    // False when no lane runs at all, so an idle or finished job never reads as waiting.
    return running;
}

QString statusText(const JobProgress &job)
{
    if (job.isStopping())
        return QStringLiteral("stopping…");
    if (waitsForDisk(job))
        return QStringLiteral("waiting for the disk…");
    if (!job.note().isEmpty())
        return job.note();
    return job.leftText();
}

QString elapsedLine(const JobProgress &job)
{
    return JobProgress::clock(job.elapsedSeconds()) + QStringLiteral(" elapsed · ") + statusText(job);
}

QString bytesText(qint64 bytes)
{
    return ByteCount::fileText(bytes);
}

QString bytesOfTotal(const JobLane::Snapshot &target)
{
    return bytesText(target.bytes) + QStringLiteral(" of ") + bytesText(target.total);
}

LaneStatus laneStatus(const JobLane::Snapshot &s, const QString &skipped)
{
    LaneStatus status;
    // Example: 300 of 1200 bytes gives 0.25. A total of 0 gives 0 and avoids dividing by zero, and
    // bytes past the total are capped at 1.
    status.fraction = s.total >= 1 ? std::min(1.0, double(s.bytes) / double(s.total)) : 0.0;
    status.done = s.total >= 1 && s.bytes >= s.total;
    // The floor keeps 99.6% at "99%", so "100%" never shows; "Done" takes its place once bytes
    // reach the total.
    status.state = !skipped.isEmpty() ? skipped
        : status.done                 ? QStringLiteral("Done")
                                      : QString::number(int(std::floor(status.fraction * 100))) + QLatin1Char('%');
    if (s.failed >= 1)
        status.failed = QStringLiteral("· %1 failed").arg(s.failed);
    // The waiting test comes first, so a stalled lane shows "waiting for the disk" even while an
    // old bytesPerSecond is still above 0.
    if (s.runs && s.quietSeconds >= kWaitingAfterSeconds)
        status.speed = QStringLiteral("waiting for the disk");
    else if (!status.done && s.bytesPerSecond > 0)
        status.speed = bytesText(qint64(s.bytesPerSecond)) + QStringLiteral("/s");
    return status;
}

double barFillWidth(double fraction, double width, double height)
{
    // This also catches negative fractions and NaN, which both fail the comparison.
    if (!(fraction > 0))
        return 0;
    // Example: a width of 200, a height of 6 and a fraction of 0.01 give 2, raised to 6. A
    // fraction of 1.5 gives 200.
    return std::max(height, width * std::min(fraction, 1.0));
}

} // namespace quorl::ProgressTexts
