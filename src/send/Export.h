#pragma once

// The export engine's worker side: a new image file from a photo, decoded upright, scaled down to a long
// edge and encoded as JPEG, PNG, TIFF or HEIC into a folder. Blocking; runs on a worker thread.

#include "send/SendTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace quorl
{
class JobWatch;
class JobLane;
class Lanes;
class SendStore;
} // namespace quorl

namespace quorl::Export
{

// One export job: the photos, the folder and the export settings read when it started.
struct Job {
    QStringList photos;
    QString destination; // folder
    ExportFormat format = ExportFormat::jpg;
    double quality = 0.9;
    int longEdge = 0;
    bool keepMetadata = true;
    QString suffix; // cleaned
};

// A job from the store's export settings (the suffix cleaned of "/" and ":"); destination is made absolute.
Job jobFor(const SendStore &store, const QStringList &photos, const QString &destination);

struct Outcome {
    int exported = 0;
    int failed = 0;
    bool nameNotText = false; // a photo failed for a name that is no text (FileOps::isUndecodedName())
    QList<bool> results; // one per photo tried, in order
    bool stopped = false;
};

// Exports the photos in order until cancel is set, each on a strand of the job (JobWatch: cancel is the job's stop
// and watch), counting each photo's bytes into both lanes (the target's as failed for a failed export); a photo
// given up on once stopped (a disk that stopped answering) counts nowhere and leaves nothing under a name.
// photoEnded (when given) is told the count of photos tried so far. Blocking.
Outcome run(const Lanes &threads,
    const Job &job,
    JobLane &source,
    JobLane &target,
    const std::shared_ptr<JobWatch> &cancel,
    const std::function<void(int photos)> &photoEnded = {});

// The completion toast: "Exported 3 to Desktop", "Exported 1, 2 failed", "Exported 1, 1 failed: the name isn’t
// valid text", with " · stopped" after a stop.
QString report(const Outcome &outcome, const QString &destination);

// Writes one export under the first free name; suffix is the cleaned ending added to the photo's base
// name. False, with nothing left behind, when the photo cannot be read, decoded or written, or when goesOn (when
// given, asked before the export takes its name) says the job gave it up.
bool one(const QString &photo,
    const QString &folder,
    ExportFormat format,
    double quality,
    int longEdge,
    bool keepMetadata,
    const QString &suffix,
    const std::function<bool()> &goesOn = {});

} // namespace quorl::Export
