/*
 * Writes ratings only for photos that still exist, passing those to RatingStore::writeAll() as one
 * batch, then maps each outcome back onto the result at that photo's original position. A photo
 * whose write did not stick reports the rating its sidecar holds now, or 0 when it holds none.
 */
#include "metadata/SidecarWriter.h"

#include "platform/FileOps.h"

namespace quorl::SidecarWriter
{

QList<RatingResult> runRatings(const QList<RatingWrite> &writes)
{
    QList<RatingResult> results;
    results.reserve(writes.size());
    QList<RatingWrite> present;
    // at[j] is the input index of present[j], so the j-th outcome of writeAll() lands on the right
    // result; for example, writes A, B (gone) and C give at = {0, 2}.
    QList<qsizetype> at;
    for (qsizetype i = 0; i < writes.size(); ++i) {
        results.append({writes[i].photo, false, std::nullopt, 0, false});
        // A photo that went (to the Trash, a move, another program) gets no sidecar left behind without it.
        if (!FileOps::entryExists(writes[i].photo))
            continue;
        present.append(writes[i]);
        at.append(i);
    }
    const QList<RatingStore::Changed> changed = RatingStore::writeAll(present);
    for (qsizetype j = 0; j < changed.size(); ++j) {
        RatingResult &result = results[at[j]];
        result.written = changed[j].done;
        result.edit = changed[j].edit;
        result.unconfirmed = changed[j].unconfirmed;
        if (!result.written)
            result.onDisk = RatingStore::read(RatingStore::sidecarPath(result.photo)).value_or(0);
    }
    return results;
}

} // namespace quorl::SidecarWriter
