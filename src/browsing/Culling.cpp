#include "browsing/Culling.h"

#include "browserstate/Browser.h"
#include "browserstate/Toasts.h"
#include "browserstate/UndoHistory.h"
#include "browsing/FlagTags.h"
#include "metadata/RatingStore.h"
#include "metadata/SidecarWriter.h"
#include "platform/Counts.h"
#include "platform/Lanes.h"
#include "platform/PhotoFiles.h"
#include "platform/Sound.h"

#include <QMutex>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>

namespace quorl
{

namespace
{

QString stars(int rating)
{
    return QString(rating, QChar(0x2605));
}

QString manyPhotos(const QString &label, qsizetype count)
{
    return label + QStringLiteral(" · ") + Counts::number(count) + QStringLiteral(" photos");
}

// The label of a single item, or the label with the item count for any other number.
QString stepName(const QString &label, qsizetype count)
{
    if (count == 1)
        return label;
    return label + QStringLiteral(" · ") + Counts::number(count) + QStringLiteral(" Photos");
}

// What tells a flag from a rating on the culling path: how a key's value is stored and named, what its undo step
// is called, whether it moves the photos in their order, and what a key writes.
template <typename Value> struct Kind;

template <> struct Kind<Flag> {
    static Flag stored(Flag asked) { return asked; }

    static QString label(Flag asked, Flag) { return flagLabel(asked); }

    static QString stepLabel(Flag after) { return flagLabel(after); }

    static QString failure() { return QStringLiteral("Couldn’t save flag"); }

    static bool ordersTheList(const Browser &) { return false; }

    // Each photo's group as the open folder knows it at the key, made on the lane.
    static std::function<QList<PhotoFlag>()> keyEntries(const QStringList &photos, Flag value, const Browser &browser)
    {
        return [photos, value, companions = browser.companions()] {
            QList<PhotoFlag> entries;
            entries.reserve(photos.size());
            for (const QString &photo : photos)
                entries.append({photo, value, QStringList{photo} + companions.value(photo)});
            return entries;
        };
    }
};

template <> struct Kind<int> {
    static int stored(int asked) { return std::clamp(asked, 0, 5); }

    static QString label(int asked, int stored) { return asked < 1 ? QStringLiteral("No rating") : stars(stored); }

    static QString stepLabel(int after)
    {
        return after == 0 ? QStringLiteral("Clear Rating") : QStringLiteral("Rating");
    }

    static QString failure() { return QStringLiteral("Couldn’t save rating"); }

    static bool ordersTheList(const Browser &browser) { return browser.sortOrder() == PhotoSort::rating; }

    static std::function<QList<PhotoRating>()> keyEntries(const QStringList &photos, int value, const Browser &)
    {
        return [photos, value] {
            QList<PhotoRating> entries;
            entries.reserve(photos.size());
            for (const QString &photo : photos)
                entries.append({photo, value, std::nullopt});
            return entries;
        };
    }
};

// The report of writes in place whose folder's flush failed: the new files are what every program reads, but a
// crash may bring the old ones back.
QString unconfirmedText(qsizetype count)
{
    if (count == 1)
        return QStringLiteral("Rating saved, but it may not have reached the disk");
    return Counts::number(count) + QStringLiteral(" ratings saved, but they may not have reached the disk");
}

// The photos of a list, by index, for a change of the tables.
template <typename Value>
TableChange<Value> tableChange(const QStringList &photos, std::function<Value(qsizetype)> value)
{
    return {photos.size(),
        [photos](qsizetype i) -> const QString & {
            return photos.at(i);
        },
        std::move(value)};
}

// Each photo of the open folder that still shows what its change asked for takes what its files hold; a photo
// that shows another value was changed again since, and that change settles it. True when any changed.
template <typename Value, typename Corrections>
bool takeCorrections(QHash<QString, Value> &table, const Corrections &corrections, const Browser &browser)
{
    bool moved = false;
    for (const auto &entry : corrections) {
        if (!browser.isInFolder(entry.photo) || table.value(entry.photo, Value{}) != entry.asked)
            continue;
        if (entry.now == Value{})
            table.remove(entry.photo);
        else
            table.insert(entry.photo, entry.now);
        moved = true;
    }
    return moved;
}

// The value an entry writes.
Flag valueOf(const PhotoFlag &entry)
{
    return entry.flag;
}

int valueOf(const PhotoRating &entry)
{
    return entry.rating;
}

// Photos a work writes in one go: the disk flushes the sidecars of one together (SidecarWriter), and an undo or
// redo asked meanwhile stops the work after it.
constexpr qsizetype kPhotosPerShare = 256;

template <typename T> QList<T> takeFront(QList<T> &list, qsizetype count)
{
    count = std::min(count, list.size());
    QList<T> front = list.first(count);
    list.remove(0, count);
    return front;
}

template <typename Entries> void appendPhotos(QStringList &photos, const Entries &entries)
{
    for (const auto &entry : entries)
        photos.append(entry.photo);
}

// The entries of a share whose files hold another value than the share's, none of them having taken it (a flag
// that reached some of a group's files is held by the change, and its undo and redo write the group again).
template <typename Entry, typename Written> QList<Entry> refusedOf(const QList<Entry> &share, const Written &written)
{
    QSet<QString> refused;
    for (const auto &correction : written.corrections)
        refused.insert(correction.photo);
    for (const Entry &entry : written.stored.redone)
        refused.remove(entry.photo);
    QList<Entry> entries;
    if (refused.isEmpty())
        return entries;
    for (const Entry &entry : share) {
        if (refused.contains(entry.photo))
            entries.append(entry);
    }
    return entries;
}

} // namespace

// A work of a change's writes: its own stop, and the photos it writes now (under its ledger's lock).
struct Culling::Work {
    std::atomic<bool> stop{false};
    bool ended = false;
    QStringList writing;
    // A work that writes for an earlier change under an undo (Beneath): the photos it has still to begin, known
    // once it began.
    bool begun = false;
    QStringList queued;
};

// The photos of one change (a key with its undos and redos) as their files hold it. The works that write them
// keep it on the lane, one at a time in the order asked; the quit's report reads it on the main thread, under the
// lock, which is never held while a disk is asked.
template <typename Value> struct Culling::Ledger {
    QMutex lock;
    TableBefore<Value> before; // what each photo had at the key
    Entries<Value> entries; // the key's, made on the lane by its work
    QStringList photos; // the key's, for what the quit names and counts before its work has begun
    bool built = false;
    QList<Entry<Value>> held; // the photos whose files hold the change's value, as they were before it
    QList<Entry<Value>> heldAfter; // the same photos with the change's value

    // With the lock held: the photos a write of the change's value changed, held from now on.
    void hold(const Stored<Value> &stored)
    {
        for (qsizetype i = 0; i < stored.changed.size(); ++i) {
            held.append(stored.changed.at(i));
            heldAfter.append(stored.redone.at(i));
        }
    }

    QList<Entry<Value>> owed; // the photos the change changes whose files do not hold its value, with it
    QList<Entry<Value>> same; // the key's photos that showed its value already: written once, by the key alone
    // The photos whose files refused the change's value, with it: the window shows what they hold until a redo
    // shows the value again, whose writes try them once more.
    QList<Entry<Value>> refused;
    // Main thread: the latest work asked of the change, and its number among all works of flags and ratings.
    std::shared_ptr<Work> last;
    quint64 lastNumber = 0;

    // Keys asked while works that write this change's value had not ended: the photos they take over.
    QList<std::shared_ptr<Claim<Value>>> claims;
    int forwardUnderWay = 0; // works asked that write its value and have not ended
    // The earlier changes that left photos to this one without writing them, with those photos: what each asked
    // for them lies under this change's value, and its undo writes it. A photo leaves once that change wrote it.
    QList<std::pair<std::shared_ptr<Ledger>, QSet<QString>>> under;
    // Main thread: the changes whose writes were under way at the key, which it may take photos over from; and
    // whether it is on the list of changes with writes under way (Culling::underWay()).
    QList<std::weak_ptr<Ledger>> claimedOn;
    bool listed = false;
};

// A key asked while an earlier change still had writes of its value to make.
template <typename Value> struct Culling::Claim {
    TableChange<Value> change;
    TableBefore<Value> before;
    std::weak_ptr<Ledger<Value>> ledger;

    // The photos the key changes, each with the value it showed then; built once, on the lane.
    QHash<QString, Value> changes()
    {
        const QMutexLocker locker(&lock);
        if (!built) {
            const QHash<QString, Value> was = before.resolved();
            QHash<QString, Value> values;
            values.reserve(change.count);
            for (qsizetype i = 0; i < change.count; ++i) {
                const QString &photo = change.photo(i);
                const Value had = was.value(photo, Value{});
                if (change.value(i) != had)
                    values.insert(photo, had);
            }
            built = std::move(values);
        }
        return *built;
    }

private:
    QMutex lock;
    std::optional<QHash<QString, Value>> built;
};

template <> QList<std::weak_ptr<Culling::Ledger<Flag>>> &Culling::underWay<Flag>()
{
    return m_flagsUnderWay;
}

template <> QList<std::weak_ptr<Culling::Ledger<int>>> &Culling::underWay<int>()
{
    return m_ratingsUnderWay;
}

// One tag write per file: a thousand photos, or a network share, would hold the window. Each photo as it was,
// with its group's files, is what the undo step puts back.
template <>
Culling::Written<Flag> Culling::write<Flag>(const QList<PhotoFlag> &entries, const TableBefore<Flag> &before)
{
    const QHash<QString, Flag> was = before.resolved();
    Written<Flag> written;
    Stored<Flag> &stored = written.stored;
    stored.changed.reserve(entries.size());
    stored.redone.reserve(entries.size());
    for (const PhotoFlag &entry : entries) {
        int done = 0;
        for (const QString &file : entry.files)
            done += FlagTags::write(entry.flag, file) ? 1 : 0;
        const Flag had = was.value(entry.photo, Flag::none);
        if (done < entry.files.size()) {
            // What the files say now, not what was asked: a card without extended attributes or a read-only
            // mount must not show a flag that is not stored anywhere. A photo none of whose files can be read
            // keeps what it showed.
            stored.failed.append(entry.photo);
            const Flag now = FlagTags::onDisk(entry.files).value_or(had);
            if (now != entry.flag)
                written.corrections.append({entry.photo, entry.flag, now});
        }
        if (done > 0) {
            stored.changed.append({entry.photo, had, entry.files});
            stored.redone.append(entry);
        }
    }
    return written;
}

// The sidecars share their flushes (SidecarWriter). A new rating is written; an entry with what an earlier write
// changed (an undo) puts back the sidecar's own text.
template <> Culling::Written<int> Culling::write<int>(const QList<PhotoRating> &entries, const TableBefore<int> &before)
{
    const QHash<QString, int> was = before.resolved();
    QList<SidecarWriter::RatingWrite> writes;
    writes.reserve(entries.size());
    for (const PhotoRating &entry : entries)
        writes.append({entry.photo, entry.rating, entry.edit});
    const QList<SidecarWriter::RatingResult> results = SidecarWriter::runRatings(writes);
    Written<int> written;
    Stored<int> &stored = written.stored;
    stored.changed.reserve(entries.size());
    stored.redone.reserve(entries.size());
    for (qsizetype i = 0; i < results.size(); ++i) {
        const SidecarWriter::RatingResult &result = results.at(i);
        const int rating = entries.at(i).rating;
        if (!result.written) {
            stored.failed.append(result.photo);
            // A rating below one (a reject another tool wrote) shows as none.
            const int now = std::max(result.onDisk, 0);
            if (now != rating)
                written.corrections.append({result.photo, rating, now});
            continue;
        }
        // In place even when the disk did not confirm it: every program reads it, and its undo puts the old one
        // back.
        if (result.unconfirmed)
            stored.unconfirmed.append(result.photo);
        stored.changed.append({result.photo, was.value(result.photo, 0), result.edit});
        stored.redone.append({result.photo, rating, std::nullopt});
    }
    return written;
}

Culling::Culling(Browser &browser, const Lanes &lanes, Sound &sound, QObject *parent)
    : QObject(parent)
    , m_browser(browser)
    , m_lanes(lanes)
    , m_sound(sound)
{
}

void Culling::setFlag(Flag value, const QString &photo)
{
    setFlag(value, photo.isEmpty() ? m_browser.actionTargets() : QStringList{photo});
}

void Culling::setFlag(Flag value, const QStringList &photos)
{
    if (!photos.isEmpty())
        cullAfterUndos(value, photos, photos.size() != 1);
}

void Culling::setRating(int value, const QString &photo)
{
    const QStringList targets = photo.isEmpty() ? m_browser.actionTargets() : QStringList{photo};
    if (targets.size() != 1)
        setRating(value, targets);
    else
        cullAfterUndos(value, targets, false);
}

void Culling::setRating(int value, const QStringList &photos)
{
    if (!photos.isEmpty())
        cullAfterUndos(value, photos, true);
}

template <typename Value> void Culling::cullAfterUndos(Value value, const QStringList &photos, bool listForm)
{
    m_browser.undoHistory().afterUndos(this, [this, value, photos, listForm] {
        cull(value, photos, listForm);
    });
}

template <typename Value>
QList<Culling::Entry<Value>> Culling::leaveToLater(
    const std::shared_ptr<Ledger<Value>> &ledger, QList<Entry<Value>> &share)
{
    QList<std::shared_ptr<Claim<Value>>> claims;
    {
        const QMutexLocker lock(&ledger->lock);
        claims = ledger->claims;
    }
    QList<Entry<Value>> left;
    if (claims.isEmpty())
        return left;

    // Only a key whose writes have not begun takes a photo over: they come after these on the lane, and write
    // every photo it changes. (A key's ledger lives while its works wait to run.)
    struct Taker {
        std::shared_ptr<Ledger<Value>> ledger;
        QHash<QString, Value> changes;
        QSet<QString> taken;
    };

    QList<Taker> takers;
    for (const auto &claim : std::as_const(claims)) {
        const std::shared_ptr<Ledger<Value>> later = claim->ledger.lock();
        if (!later)
            continue;
        {
            const QMutexLocker lock(&later->lock);
            if (later->built)
                continue;
        }
        takers.append({later, claim->changes(), {}});
    }
    QList<Entry<Value>> kept;
    for (const Entry<Value> &entry : std::as_const(share)) {
        bool taken = false;
        for (Taker &taker : takers) {
            // The first key that changes the photo from this very value: its undo shows the value again.
            const auto found = taker.changes.constFind(entry.photo);
            if (found != taker.changes.cend() && *found == valueOf(entry)) {
                taker.taken.insert(entry.photo);
                taken = true;
                break;
            }
        }
        (taken ? left : kept).append(entry);
    }
    if (left.isEmpty())
        return left;
    share = std::move(kept);
    for (Taker &taker : takers) {
        if (taker.taken.isEmpty())
            continue;
        const QMutexLocker lock(&taker.ledger->lock);
        auto &under = taker.ledger->under;
        const auto found = std::find_if(under.begin(), under.end(), [&ledger](const auto &entry) {
            return entry.first == ledger;
        });
        if (found == under.end())
            under.append({ledger, std::move(taker.taken)});
        else
            found->second.unite(taker.taken);
    }
    return left;
}

template <typename Value>
Culling::Written<Value> Culling::carry(
    const std::shared_ptr<Ledger<Value>> &shared, Work &work, bool forward, const QList<Beneath<Value>> &beneath)
{
    Ledger<Value> &ledger = *shared;
    Written<Value> written;
    Stored<Value> &stored = written.stored;
    const bool key = !ledger.built;
    if (key) {
        // The key's entries, told apart by what the photos showed: those that showed its value already are
        // written all the same (a group's other file may lack it), but nothing of them is to be undone.
        const QList<Entry<Value>> entries = ledger.entries();
        const QHash<QString, Value> was = ledger.before.resolved();
        QList<Entry<Value>> owed;
        QList<Entry<Value>> same;
        owed.reserve(entries.size());
        for (const Entry<Value> &entry : entries)
            (was.value(entry.photo, Value{}) == valueOf(entry) ? same : owed).append(entry);
        const QMutexLocker lock(&ledger.lock);
        ledger.owed = std::move(owed);
        ledger.same = std::move(same);
        ledger.built = true;
    }
    if (forward) {
        // A redo shows the value on every photo of the key: those whose files refused it are tried again.
        const QMutexLocker lock(&ledger.lock);
        ledger.owed += std::exchange(ledger.refused, {});
    }
    QList<Entry<Value>> refused;
    QList<Entry<Value>> kept;
    QList<Entry<Value>> keptAfter;
    QList<Entry<Value>> left; // taken over by later keys: still owed by this change
    for (;;) {
        QList<Entry<Value>> share;
        QList<Entry<Value>> shareAfter;
        bool same = false;
        {
            const QMutexLocker lock(&ledger.lock);
            work.writing.clear();
            if (work.stop.load()) {
                ledger.same.clear();
                break;
            }
            if (!forward) {
                share = takeFront(ledger.held, kPhotosPerShare);
                shareAfter = takeFront(ledger.heldAfter, kPhotosPerShare);
            } else if (!ledger.owed.isEmpty()) {
                share = takeFront(ledger.owed, kPhotosPerShare);
            } else {
                share = takeFront(ledger.same, kPhotosPerShare);
                same = true;
            }
            if (share.isEmpty())
                break;
            appendPhotos(work.writing, share);
        }
        if (forward) {
            // A photo that showed this value already owes nothing: the later key's writes stand for it.
            const QList<Entry<Value>> taken = leaveToLater(shared, share);
            if (!taken.isEmpty()) {
                if (!same)
                    left += taken;
                const QMutexLocker lock(&ledger.lock);
                work.writing.clear();
                appendPhotos(work.writing, share);
            }
            if (share.isEmpty())
                continue;
        }
        Written<Value> part = write<Value>(share, ledger.before);
        if (forward) {
            writeOwedBeneath(ledger, share, part);
            if (!same)
                refused += refusedOf(share, part);
        }
        {
            const QMutexLocker lock(&ledger.lock);
            if (forward) {
                // A photo whose files kept what they had: nothing of it to take back; a redo tries it again.
                if (!same)
                    ledger.hold(part.stored);
            } else {
                // A photo whose files could not take back the change still holds it (once this work is done
                // with the others: it is not tried again now).
                QSet<QString> took;
                for (const Entry<Value> &entry : part.stored.redone)
                    took.insert(entry.photo);
                for (qsizetype i = 0; i < share.size(); ++i) {
                    if (took.contains(share.at(i).photo)) {
                        ledger.owed.append(shareAfter.at(i));
                    } else {
                        kept.append(share.at(i));
                        keptAfter.append(shareAfter.at(i));
                    }
                }
            }
        }
        stored.changed += part.stored.changed;
        stored.redone += part.stored.redone;
        stored.failed += part.stored.failed;
        stored.unconfirmed += part.stored.unconfirmed;
        written.corrections += part.corrections;
    }
    {
        const QMutexLocker lock(&ledger.lock);
        ledger.held += kept;
        ledger.heldAfter += keptAfter;
        ledger.owed += left;
        if (key)
            stored.changes = ledger.held.size() + ledger.owed.size();
    }
    // Taken back: the earlier changes' values show again on the photos they left to this one.
    for (const Beneath<Value> &earlier : beneath)
        carryBeneath(ledger, work, earlier, written);
    const QMutexLocker lock(&ledger.lock);
    // Owed to a later redo from now on, not to this work: the quit counts them no more while it waits for it.
    ledger.refused += refused;
    work.ended = true;
    if (forward && --ledger.forwardUnderWay == 0)
        ledger.claims.clear();
    return written;
}

template <typename Value>
void Culling::writeOwedBeneath(Ledger<Value> &later, const QList<Entry<Value>> &share, Written<Value> &part)
{
    if (part.stored.failed.isEmpty())
        return;
    // The photos none of whose files took the value (a flag that reached some of a group's files holds it).
    QSet<QString> failed(part.stored.failed.cbegin(), part.stored.failed.cend());
    for (const Entry<Value> &entry : std::as_const(part.stored.redone))
        failed.remove(entry.photo);
    QList<std::pair<std::shared_ptr<Ledger<Value>>, QSet<QString>>> owners;
    {
        const QMutexLocker lock(&later.lock);
        for (const auto &[earlier, left] : std::as_const(later.under)) {
            QSet<QString> photos = left;
            photos.intersect(failed);
            if (!photos.isEmpty())
                owners.append({earlier, std::move(photos)});
        }
    }
    for (const auto &[earlier, photos] : std::as_const(owners)) {
        QList<Entry<Value>> entries;
        {
            const QMutexLocker lock(&earlier->lock);
            QList<Entry<Value>> owed;
            for (const Entry<Value> &entry : std::as_const(earlier->owed))
                (photos.contains(entry.photo) ? entries : owed).append(entry);
            earlier->owed = std::move(owed);
        }
        if (entries.isEmpty())
            continue;
        const Written<Value> back = write<Value>(entries, earlier->before);
        QHash<QString, Value> landed;
        for (const Entry<Value> &entry : back.stored.redone)
            landed.insert(entry.photo, valueOf(entry));
        {
            const QMutexLocker lock(&earlier->lock);
            earlier->hold(back.stored);
            for (const Entry<Value> &entry : std::as_const(entries)) {
                if (!landed.contains(entry.photo))
                    earlier->owed.append(entry);
            }
        }
        {
            // Written: no longer under the later change's value, whose undo would write it again.
            const QMutexLocker lock(&later.lock);
            for (auto &[ledger, under] : later.under) {
                if (ledger != earlier)
                    continue;
                for (auto it = landed.cbegin(); it != landed.cend(); ++it)
                    under.remove(it.key());
            }
        }
        // The window shows what the files hold now: the earlier value where it landed.
        for (Correction<Value> &correction : part.corrections) {
            const auto found = landed.constFind(correction.photo);
            if (found != landed.cend()) {
                correction.now = *found;
                landed.erase(found);
            }
        }
        for (const Entry<Value> &entry : share) {
            const auto found = landed.constFind(entry.photo);
            if (found != landed.cend())
                part.corrections.append({entry.photo, valueOf(entry), *found});
        }
        part.stored.unconfirmed += back.stored.unconfirmed;
    }
}

template <typename Value>
void Culling::carryBeneath(
    Ledger<Value> &undone, const Work &work, const Beneath<Value> &beneath, Written<Value> &written)
{
    Ledger<Value> &earlier = *beneath.ledger;
    Work &own = *beneath.work;
    // The photos left to the undone change, but those whose files still hold its value (they could not take it
    // back) and those the earlier change wrote since.
    QSet<QString> photos;
    QSet<QString> stillHeld;
    {
        const QMutexLocker lock(&undone.lock);
        for (const auto &[ledger, left] : std::as_const(undone.under)) {
            if (ledger == beneath.ledger)
                photos = left;
        }
        if (!photos.isEmpty()) {
            for (const Entry<Value> &entry : std::as_const(undone.held))
                stillHeld.insert(entry.photo);
        }
    }
    QList<Entry<Value>> todo;
    {
        const QMutexLocker lock(&earlier.lock);
        own.begun = true;
        if (!photos.isEmpty() && !work.stop.load() && !own.stop.load()) {
            QList<Entry<Value>> owed;
            for (const Entry<Value> &entry : std::as_const(earlier.owed))
                (photos.contains(entry.photo) && !stillHeld.contains(entry.photo) ? todo : owed).append(entry);
            earlier.owed = std::move(owed);
            appendPhotos(own.queued, todo);
        }
    }
    QList<Entry<Value>> left;
    for (;;) {
        QList<Entry<Value>> share;
        {
            const QMutexLocker lock(&earlier.lock);
            own.writing.clear();
            if (work.stop.load() || own.stop.load() || todo.isEmpty())
                break;
            share = takeFront(todo, kPhotosPerShare);
            own.queued.remove(0, share.size());
            appendPhotos(own.writing, share);
        }
        const QList<Entry<Value>> taken = leaveToLater(beneath.ledger, share);
        if (!taken.isEmpty()) {
            left += taken;
            const QMutexLocker lock(&earlier.lock);
            own.writing.clear();
            appendPhotos(own.writing, share);
        }
        if (share.isEmpty())
            continue;
        const Written<Value> part = write<Value>(share, earlier.before);
        {
            const QMutexLocker lock(&earlier.lock);
            earlier.hold(part.stored);
        }
        {
            // Written, or left the earlier change: no longer under the undone one's value.
            const QMutexLocker lock(&undone.lock);
            for (auto &[ledger, under] : undone.under) {
                if (ledger != beneath.ledger)
                    continue;
                for (const Entry<Value> &entry : std::as_const(share))
                    under.remove(entry.photo);
            }
        }
        written.stored.failed += part.stored.failed;
        written.stored.unconfirmed += part.stored.unconfirmed;
        written.corrections += part.corrections;
    }
    const QMutexLocker lock(&earlier.lock);
    earlier.owed += todo;
    earlier.owed += left;
    own.queued.clear();
    own.writing.clear();
    own.ended = true;
    if (--earlier.forwardUnderWay == 0)
        earlier.claims.clear();
}

template <typename Value>
TableBefore<Value> Culling::store(const TableChange<Value> &change,
    const std::shared_ptr<Ledger<Value>> &ledger,
    bool forward,
    Shown shown,
    Done<Value> done)
{
    // What each photo had when asked, whatever happens to the tables before the files answer (the folder
    // changed, another change).
    const TableBefore<Value> before = m_browser.tables().change(change, std::move(shown));
    const bool key = !ledger->last;
    if (key) {
        const QMutexLocker lock(&ledger->lock);
        ledger->before = before;
    } else if (ledger->lastNumber == m_works) {
        // Asked right after the change's own latest work, with no other flag or rating between them: that work
        // stops after the share it writes, and this one takes back (or writes) only what the files hold.
        ledger->last->stop = true;
    }
    const auto work = std::make_shared<Work>();
    ledger->last = work;
    ledger->lastNumber = ++m_works;
    QList<std::weak_ptr<Ledger<Value>>> &underWay = this->underWay<Value>();
    const auto list = [&underWay](const std::shared_ptr<Ledger<Value>> &changing) {
        if (!std::exchange(changing->listed, true))
            underWay.append(changing);
    };
    if (key) {
        // The changes whose writes of their value are under way may leave photos to this key.
        const auto claim = std::make_shared<Claim<Value>>();
        claim->change = change;
        claim->before = before;
        claim->ledger = ledger;
        for (qsizetype i = 0; i < underWay.size();) {
            const std::shared_ptr<Ledger<Value>> earlier = underWay.at(i).lock();
            bool going = false;
            if (earlier) {
                const QMutexLocker lock(&earlier->lock);
                going = earlier->forwardUnderWay > 0;
                if (going)
                    earlier->claims.append(claim);
            }
            if (!going) {
                if (earlier)
                    earlier->listed = false;
                underWay.removeAt(i);
                continue;
            }
            ledger->claimedOn.append(earlier);
            ++i;
        }
    }
    QList<Beneath<Value>> beneath;
    if (forward) {
        {
            const QMutexLocker lock(&ledger->lock);
            ++ledger->forwardUnderWay;
        }
        list(ledger);
    } else {
        // An undo writes, for the changes that left photos to the key, what they asked: as their own latest work,
        // which their undo right after stops.
        for (const std::weak_ptr<Ledger<Value>> &claimed : std::as_const(ledger->claimedOn)) {
            const std::shared_ptr<Ledger<Value>> earlier = claimed.lock();
            if (!earlier)
                continue; // it left the key nothing: what it leaves, it holds on to
            const auto own = std::make_shared<Work>();
            earlier->last = own;
            earlier->lastNumber = m_works;
            {
                const QMutexLocker lock(&earlier->lock);
                ++earlier->forwardUnderWay;
            }
            list(earlier);
            beneath.append({earlier, own});
        }
    }
    // What the quit names if the disk does not let these writes end, and counts while it waits for them: the
    // photos this work has still to write, the share it writes now among them, and what it writes for the
    // changes under the one it takes back.
    const auto left = [ledger, work, forward, beneath] {
        QStringList photos;
        {
            const QMutexLocker lock(&ledger->lock);
            if (work->ended)
                return photos;
            photos = work->writing;
            if (work->stop.load())
                return photos;
            if (!ledger->built) {
                if (forward)
                    photos += ledger->photos;
            } else if (forward) {
                appendPhotos(photos, ledger->owed);
                appendPhotos(photos, ledger->same);
                appendPhotos(photos, ledger->refused);
            } else {
                appendPhotos(photos, ledger->held);
            }
        }
        for (const Beneath<Value> &earlier : beneath) {
            bool begun = false;
            {
                const QMutexLocker lock(&earlier.ledger->lock);
                const Work &own = *earlier.work;
                if (own.ended)
                    continue;
                photos += own.writing;
                if (own.stop.load())
                    continue;
                begun = own.begun;
                photos += own.queued;
            }
            if (!begun) {
                const QMutexLocker lock(&ledger->lock);
                for (const auto &[under, left] : std::as_const(ledger->under)) {
                    if (under == earlier.ledger)
                        photos += left.values();
                }
            }
        }
        return photos;
    };
    const auto count = [ledger, work, forward, beneath, left] {
        {
            const QMutexLocker lock(&ledger->lock);
            if (work->ended)
                return qsizetype(0);
            if (beneath.isEmpty()) {
                qsizetype count = work->writing.size();
                if (work->stop.load())
                    return count;
                if (!ledger->built)
                    return count + (forward ? ledger->photos.size() : 0);
                return count
                    + (forward ? ledger->owed.size() + ledger->same.size() + ledger->refused.size()
                               : ledger->held.size());
            }
        }
        return left().size();
    };
    // On the photo files' lane, after the writes and turns asked before them and before the moves asked after.
    m_lanes.run(
        Lane::photoFiles,
        this,
        [ledger, work, forward, beneath] {
            return carry<Value>(ledger, *work, forward, beneath);
        },
        [done = std::move(done)](Culling &self, const Written<Value> &written) {
            const bool moved = self.correct(written.corrections);
            if (done)
                done(written.stored, moved);
        },
        Writes{std::is_same_v<Value, Flag> ? Writes::Kind::flags : Writes::Kind::ratings, left, count});
    return before;
}

template <typename Value> bool Culling::correct(const QList<Correction<Value>> &corrections)
{
    bool moved = false;
    if (!corrections.isEmpty())
        m_browser.tables().edit([&](QHash<QString, Value> &table) {
            return moved = takeCorrections(table, corrections, m_browser);
        });
    return moved;
}

template <typename Value> void Culling::report(const Stored<Value> &stored)
{
    // Reported by work that came back: a toast of a later key does not hide it.
    if (!stored.failed.isEmpty()) {
        m_sound.beep();
        m_browser.toasts().show(
            Toasts::failureText(Kind<Value>::failure(), stored.failed), Toasts::kSeconds, Toasts::Kind::failure);
    } else if (!stored.unconfirmed.isEmpty()) {
        m_sound.beep();
        m_browser.toasts().show(
            unconfirmedText(stored.unconfirmed.size()), Toasts::kReportSeconds, Toasts::Kind::failure);
    }
}

template <typename Value> void Culling::cull(Value asked, const QStringList &photos, bool listForm)
{
    using K = Kind<Value>;
    const Value value = K::stored(asked);
    // The photos as their files hold the change, for the undo step; and the step's id, to name it by what
    // really changed.
    const auto ledger = std::make_shared<Ledger<Value>>();
    ledger->entries = K::keyEntries(photos, value, m_browser);
    ledger->photos = photos;
    const auto stepId = std::make_shared<quint64>(0);
    // The photo auto-advance shows once the key is given; known below, heard back from later.
    const auto shownAfter = std::make_shared<QString>();
    // The window shows the key now and moves on; the files answer later. shown and done run only while this
    // lives; one photo is shown before store() returns.
    const TableBefore<Value> before = store<Value>(
        tableChange<Value>(photos,
            [value](qsizetype) {
                return value;
            }),
        ledger,
        true,
        [this, listForm](bool filterMoved) {
            if (!listForm)
                return;
            if (K::ordersTheList(m_browser))
                m_browser.resort();
            else if (filterMoved)
                m_browser.applyFilter(m_browser.current());
        },
        [this, photos, listForm, stepId, shownAfter, value](const Stored<Value> &stored, bool moved) {
            Browser &browser = m_browser;
            report(stored);
            if (!stored.failed.isEmpty()) {
                // A photo whose value did not stick leaves the list only when what is on disk no longer passes
                // the filter (for one photo, not while the compare view shows it), and no auto-advance goes past
                // it: the user who has not moved since is taken back to it.
                const bool comparing = browser.mode() == ViewMode::compare && !browser.isFullScreenOpen();
                if (moved && (listForm || !comparing))
                    browser.applyFilter(browser.current());
                const int index = int(browser.photos().indexOf(photos.first()));
                if (!listForm && index >= 0 && browser.current() == *shownAfter && *shownAfter != photos.first())
                    browser.setSelection(index);
            } else if (moved) {
                browser.applyFilter(browser.current());
            }
            // The step holds the photos the key changes (those whose files took it, and those an undo kept it
            // from); none: there is nothing to undo.
            if (stored.changes != photos.size())
                browser.undoHistory().revise(*stepId,
                    stored.changes <= 0 ? std::nullopt
                                        : std::optional<QString>(stepName(K::stepLabel(value), stored.changes)));
        });
    // In the history at once: an undo pressed before the files answer shows its values back at once, and its
    // writes go behind the key's.
    *stepId = m_browser.undoHistory().registerStep(step<Value>(photos, before, value, ledger));

    if (!listForm) {
        m_browser.toasts().show(K::label(asked, value), Toasts::kSeconds);
        if (K::ordersTheList(m_browser) && m_browser.mode() != ViewMode::compare)
            m_browser.resort();
        else
            didChangeCullingState(photos.first());
        *shownAfter = m_browser.current();
        return;
    }
    m_browser.toasts().show(manyPhotos(K::label(asked, value), photos.size()), Toasts::kSeconds);
}

template <typename Value>
UndoStep Culling::step(const QStringList &photos,
    const TableBefore<Value> &before,
    Value after,
    const std::shared_ptr<Ledger<Value>> &ledger)
{
    return UndoStep::owned(
        stepName(Kind<Value>::stepLabel(after), photos.size()),
        this,
        [photos, before, ledger](Culling &self) {
            // What each photo had at the key: built once, by the key's writes unless the undo came first.
            const QHash<QString, Value> was = before.resolved();
            self.putBack<Value>(
                photos,
                [was](const QString &photo) {
                    return was.value(photo, Value{});
                },
                ledger,
                true);
        },
        [photos, after, ledger](Culling &self) {
            self.putBack<Value>(
                photos,
                [after](const QString &) {
                    return after;
                },
                ledger,
                false);
        });
}

// An undo or redo of a key: the window shows every photo of the key with its value at once, and the files take it
// behind the works asked before: those the key's writes changed take back what they had, those they did not reach
// are left alone; a redo writes the key's value to every photo the change changes that does not hold it.
template <typename Value>
void Culling::putBack(const QStringList &photos,
    const std::function<Value(const QString &)> &value,
    const std::shared_ptr<Ledger<Value>> &ledger,
    bool undo)
{
    const QString one = photos.size() == 1 ? photos.first() : QString();
    store<Value>(
        tableChange<Value>(photos,
            [photos, value](qsizetype i) {
                return value(photos.at(i));
            }),
        ledger,
        !undo,
        [this, one](bool filterMoved) {
            // Undoing one photo's change goes back to that photo.
            if (!one.isEmpty())
                m_browser.applyFilter(one);
            else if (filterMoved)
                m_browser.applyFilter(m_browser.current());
        },
        [this](const Stored<Value> &stored, bool moved) {
            if (moved)
                m_browser.applyFilter(m_browser.current());
            report(stored);
        });
}

void Culling::didChangeCullingState(const QString &photo)
{
    // The compare view keeps both photos on screen; leaving it refilters.
    if (m_browser.mode() == ViewMode::compare && !m_browser.isFullScreenOpen())
        return;
    const int index = int(m_browser.photos().indexOf(photo));
    if (index < 0)
        return;
    if (m_browser.shownByFilter(photo)) {
        if (m_browser.autoAdvance() && index == m_browser.selection() && index < m_browser.photos().size() - 1)
            m_browser.setSelection(index + 1);
        return;
    }
    QStringList shown = m_browser.photos();
    shown.removeAt(index);
    m_browser.setPhotos(shown);
    m_browser.setSelection(std::max(0, std::min(index, int(shown.size()) - 1)));
}

void Culling::didChangeCullingState(const QStringList &photos)
{
    const bool someLeft = std::any_of(photos.cbegin(), photos.cend(), [this](const QString &photo) {
        return !m_browser.shownByFilter(photo);
    });
    if (someLeft)
        m_browser.applyFilter(m_browser.current());
}

} // namespace quorl
