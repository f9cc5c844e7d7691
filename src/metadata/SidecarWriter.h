#pragma once

// The one writer of rating sidecars. Its batches run on the photo files' lane (platform/Lanes.h), off the UI
// thread, so that a thousand flushed writes never hold the window, and keys land in the order they were
// pressed (a second rating of a photo waits for the first).

#include "metadata/RatingStore.h"

#include <QList>
#include <QString>

#include <optional>

namespace quorl::SidecarWriter
{

// One rating to store: written as a new value, or (restore set) an earlier write taken back.
using RatingWrite = RatingStore::Change;

// What became of one write. A photo whose write failed carries the rating its sidecar holds now; a photo
// no longer in its folder is not written, and its sidecar is neither made nor changed.
struct RatingResult {
    QString photo;
    bool written = false;
    std::optional<RatingStore::Edit> edit; // what a new value changed, for its undo
    int onDisk = 0;
    bool unconfirmed = false; // written, but the disk did not confirm it (RatingStore::Changed)
};

// Runs the writes in order, here and now, on the calling thread; every photo's result in the same order. The
// sidecars share their flushes (RatingStore::writeAll()).
QList<RatingResult> runRatings(const QList<RatingWrite> &writes);

} // namespace quorl::SidecarWriter
