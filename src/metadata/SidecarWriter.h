#pragma once

// The one writer of rating sidecars: a serial queue off the UI thread, so that a thousand flushed writes
// never hold the window, and keys land in the order they were pressed (a second rating of a photo waits
// for the first). Each batch reports what happened to every photo on the main thread.

#include "metadata/RatingStore.h"
#include "platform/Dispatch.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace quorl::SidecarWriter
{

// One rating to store: written as a new value, or (restore set) an earlier write taken back.
struct RatingWrite {
    QString photo;
    int rating = 0;
    std::optional<RatingStore::Edit> restore;
};

// What became of one write. A photo whose write failed carries the rating its sidecar holds now; a photo
// no longer in its folder is not written, and its sidecar is neither made nor changed.
struct RatingResult {
    QString photo;
    bool written = false;
    std::optional<RatingStore::Edit> edit; // what a new value changed, for its undo
    int onDisk = 0;
};

// The serial queue every sidecar write and every turn of a photo goes through, in the order asked (a turn
// of a RAW writes its sidecar too); waited for at exit, so no write is cut off. Moves of photos out of their
// folder wait for the work queued here before them.
WorkQueue &queue();

// Runs the writes in order on the queue, then hands every photo's result, in the same order, to done on
// the main thread.
void writeRatings(QList<RatingWrite> writes, std::function<void(const QList<RatingResult> &)> done);

// The same writes, here and now, on the calling thread.
QList<RatingResult> runRatings(const QList<RatingWrite> &writes);

} // namespace quorl::SidecarWriter
