#pragma once

// Culling: flags as "Pick"/"Reject" tags on every file of a photo's group, star ratings in sidecars, the
// toast, the undo steps, and the filter and auto-advance rules that pick the next current photo. Flags and
// ratings take one path, told apart by the type of their value (Flag, int): how a key is shown and stored,
// and how its undo and redo put it back, is written once for both.

#include "browserstate/BrowserTypes.h"
#include "browserstate/TableChange.h"
#include "browserstate/UndoStep.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <type_traits>

namespace quorl
{

class Browser;
class Lanes;
class Sound;

class Culling : public QObject
{
    Q_OBJECT
public:
    Culling(Browser &browser, const Lanes &lanes, Sound &sound, QObject *parent = nullptr);

    // Shows the flag at once (no photo: the action targets) with its toast and the filter and auto-advance
    // rules, and stores it on every file of each photo's group on the photo files' lane. A photo whose files
    // kept another flag shows what they hold, with a beep and a toast. Never toggles. The undo step is in the
    // history at once: Ctrl+Z pressed before the files answer shows the flags back at once, and its writes go
    // behind the flag's. Asked while an undo waits for a change still on its way (a move), it comes after that
    // undo (UndoHistory::afterUndos), as do ratings.
    void setFlag(Flag flag, const QString &photo = QString());
    void setFlag(Flag flag, const QStringList &photos);
    // Shows the rating (clamped to 0…5) at once and stores it in the photos' sidecars on the same lane (no
    // photo: the action targets). A photo whose write fails goes back to what its sidecar holds, with a toast.
    // The undo step as for flags.
    void setRating(int rating, const QString &photo = QString());
    void setRating(int rating, const QStringList &photos);
    // Filter and auto-advance after one photo's flag or rating changed.
    void didChangeCullingState(const QString &photo);
    // Refilter after several photos changed.
    void didChangeCullingState(const QStringList &photos);

private:
    // A photo's value as a change's writes gave it to its files, which the change's undo and redo write again:
    // a flag with the group's files it went to, a rating with what it changed in the sidecar.
    template <typename Value> using Entry = std::conditional_t<std::is_same_v<Value, Flag>, PhotoFlag, PhotoRating>;

    // What one work of a change's writes did.
    template <typename Value> struct Stored {
        QList<Entry<Value>> changed; // the photos whose files took it, as they were (for the undo)
        QList<Entry<Value>> redone; // the same photos as they are now (for the redo)
        QStringList failed; // the photos whose files kept what they had
        QStringList unconfirmed; // written, but the disk did not confirm it: a crash may bring the old back
        // The photos whose value the change changes, written or still owed: what its step is named by. Given by
        // the key's writes only.
        qsizetype changes = -1;
    };

    // A photo whose files hold another value than the change asked for: what they hold now.
    template <typename Value> struct Correction {
        QString photo;
        Value asked{};
        Value now{};
    };

    // What the lane gives back.
    template <typename Value> struct Written {
        Stored<Value> stored;
        QList<Correction<Value>> corrections; // mostly none
    };

    template <typename Value> struct Ledger;
    template <typename Value> struct Claim;
    struct Work;

    // Writes of an earlier change's value that an undo makes on its behalf, with that change's own work.
    template <typename Value> struct Beneath {
        std::shared_ptr<Ledger<Value>> ledger;
        std::shared_ptr<Work> work;
    };

    // The key's entries, made on the lane: a key's photos with its value.
    template <typename Value> using Entries = std::function<QList<Entry<Value>>()>;
    using Shown = std::function<void(bool filterMoved)>;
    template <typename Value> using Done = std::function<void(const Stored<Value> &stored, bool moved)>;

    // The one way flags and ratings are stored, for keys, undos and redos alike: the tables show the change
    // (photos of the open folder, see CullingTables::change()) and the change's files are brought to what was
    // asked last of it on the photo files' lane (forward: the change's value; back: what they had), in the order
    // asked. The work its undo or redo follows at once, while no other change was asked between them, stops
    // where it is: what it has not written is neither written nor written back. shown hears once every photo
    // shows its value; done hears back on this thread once the photos whose files hold something else show
    // what they hold; neither once this has gone. Gives what each photo had when asked.
    //
    // A key asked while earlier changes still have writes to make takes over those of their photos it changes:
    // their writes are left out, and the key writes each photo once. Its undo then writes what they asked
    // (what the window shows again), on their behalf: an earlier change's files hold its value whichever way.
    template <typename Value>
    TableBefore<Value> store(const TableChange<Value> &change,
        const std::shared_ptr<Ledger<Value>> &ledger,
        bool forward,
        Shown shown,
        Done<Value> done);
    // A work's writes on the lane, a share of photos at a time, until it is stopped or has nothing left.
    template <typename Value>
    static Written<Value> carry(
        const std::shared_ptr<Ledger<Value>> &ledger, Work &work, bool forward, const QList<Beneath<Value>> &beneath);
    // The writes an undo makes for an earlier change: its value to the photos it left to the undone one and
    // has not written since, unless either work was stopped.
    template <typename Value>
    static void carryBeneath(
        Ledger<Value> &undone, const Work &work, const Beneath<Value> &beneath, Written<Value> &written);
    // Of a share of a change's writes whose files did not take its value, the photos an earlier change left to
    // it: that change still owes them its value, and it is written now on its behalf, as its own writes would
    // have left them had it kept them; the window is told what the files hold.
    template <typename Value>
    static void writeOwedBeneath(Ledger<Value> &later, const QList<Entry<Value>> &share, Written<Value> &part);
    // Of a share of a change's writes of its value, the photos a later key takes over (left out of the share and
    // given back): it changes them from this value, so it writes them, and its undo writes this value again.
    template <typename Value>
    static QList<Entry<Value>> leaveToLater(const std::shared_ptr<Ledger<Value>> &ledger, QList<Entry<Value>> &share);
    // The changes with writes of their value still to make, which a key takes over from (main thread).
    template <typename Value> QList<std::weak_ptr<Ledger<Value>>> &underWay();
    // The writes of entries, on the lane: the entries written, what the photos had before.
    template <typename Value>
    static Written<Value> write(const QList<Entry<Value>> &entries, const TableBefore<Value> &before);
    // Shows what the files of the photos in corrections hold, where a photo of the open folder still shows
    // what the change asked for it (a change asked since settles it itself). True when any moved.
    template <typename Value> bool correct(const QList<Correction<Value>> &corrections);
    // A key's flag or rating, once the undos asked before it have run (UndoHistory::afterUndos).
    template <typename Value> void cullAfterUndos(Value value, const QStringList &photos, bool listForm);
    template <typename Value> void cull(Value value, const QStringList &photos, bool listForm);
    // The key's undo step, in the history from the key on: its undo shows what each photo had at the key and
    // takes back what the key's writes wrote; its redo the same with the key's value.
    template <typename Value>
    UndoStep step(const QStringList &photos,
        const TableBefore<Value> &before,
        Value after,
        const std::shared_ptr<Ledger<Value>> &ledger);
    template <typename Value>
    void putBack(const QStringList &photos,
        const std::function<Value(const QString &)> &value,
        const std::shared_ptr<Ledger<Value>> &ledger,
        bool undo);
    // The beep and toast of writes that failed or were not confirmed.
    template <typename Value> void report(const Stored<Value> &stored);

    Browser &m_browser;
    const Lanes &m_lanes;
    Sound &m_sound;
    // The works of flags and ratings asked so far: the work a change asked last is the latest while this holds
    // its number.
    quint64 m_works = 0;
    QList<std::weak_ptr<Ledger<Flag>>> m_flagsUnderWay;
    QList<std::weak_ptr<Ledger<int>>> m_ratingsUnderWay;
};

} // namespace quorl
