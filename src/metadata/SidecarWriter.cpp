#include "metadata/SidecarWriter.h"

#include "platform/FileOps.h"

namespace quorl::SidecarWriter
{

QList<RatingResult> runRatings(const QList<RatingWrite> &writes)
{
    QList<RatingResult> results;
    results.reserve(writes.size());
    for (const RatingWrite &write : writes) {
        RatingResult result{write.photo, false, std::nullopt, 0};
        // A photo that went (to the Trash, a move, another program) gets no sidecar left behind without it.
        if (!FileOps::entryExists(write.photo)) {
            results.append(std::move(result));
            continue;
        }
        if (write.restore) {
            result.written = RatingStore::restore(*write.restore, write.photo);
        } else {
            result.edit = RatingStore::write(write.rating, write.photo);
            result.written = result.edit.has_value();
        }
        if (!result.written)
            result.onDisk = RatingStore::read(RatingStore::sidecarPath(write.photo)).value_or(0);
        results.append(std::move(result));
    }
    return results;
}

} // namespace quorl::SidecarWriter
