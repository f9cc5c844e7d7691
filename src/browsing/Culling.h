#pragma once

// Culling: flags as "Pick"/"Reject" tags on every file of a photo's group, star ratings in sidecars, the
// toast, the undo steps, and the filter and auto-advance rules that pick the next current photo.

#include "browserstate/BrowserTypes.h"
#include "browserstate/UndoStep.h"
#include "metadata/SidecarWriter.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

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
    // kept another flag shows what they hold, with a beep and a toast; the undo step, whose place is taken
    // now, holds the photos whose files changed. Never toggles. Asked while an undo waits for a change still on
    // its way, it comes after that undo (UndoHistory::afterUndos), as do ratings.
    void setFlag(Flag flag, const QString &photo = QString());
    void setFlag(Flag flag, const QStringList &photos);
    // Shows the rating (clamped to 0…5) at once and stores it in the photos' sidecars on the sidecar writer
    // (no photo: the action targets). A photo whose write fails goes back to what its sidecar holds, with
    // a toast; the undo step, whose place is taken now, holds the photos that really changed.
    void setRating(int rating, const QString &photo = QString());
    void setRating(int rating, const QStringList &photos);
    // Filter and auto-advance after one photo's flag or rating changed.
    void didChangeCullingState(const QString &photo);
    // Refilter after several photos changed.
    void didChangeCullingState(const QStringList &photos);

    // Writes flags or ratings to the files and to the model (photos of the open folder only), then
    // refilters; what an undo or redo of a culling step does.
    void applyFlags(const QList<PhotoFlag> &flags);
    void applyRatings(const QList<PhotoRating> &ratings);

private:
    // What a change asks of its photos: one value for all of them (a key on a selection), or each photo its
    // own (an undo or a redo), so that a key on a whole folder costs the window no list per photo.
    template <typename Entry, typename Value> struct Asked {
        QStringList photos; // one value for all
        Value value{};
        QList<Entry> entries; // each its own

        qsizetype size() const { return entries.isEmpty() ? photos.size() : entries.size(); }

        const QString &photo(qsizetype i) const { return entries.isEmpty() ? photos.at(i) : entries.at(i).photo; }
    };

    using AskedFlags = Asked<PhotoFlag, Flag>;
    using AskedRatings = Asked<PhotoRating, int>;

    // What the photos whose files took a change had before it and have now: the undo step's two lists.
    template <typename Entry> struct Stored {
        QList<Entry> changed; // what the written photos had before (for the undo)
        QList<Entry> redone; // what they have now (for the redo)
        QStringList failed; // the photos whose files kept what they had
    };

    using StoredFlags = Stored<PhotoFlag>;
    using StoredRatings = Stored<PhotoRating>;

    // A photo whose files hold another value than the change asked for: what they hold now.
    template <typename Value> struct Correction {
        QString photo;
        Value asked{};
        Value now{};
    };

    // What the lane gives back: the undo step's lists, and the photos whose files hold something else.
    template <typename Entry, typename Value> struct Written {
        Stored<Entry> stored;
        QList<Correction<Value>> corrections; // mostly none
    };

    using FlagsWritten = Written<PhotoFlag, Flag>;
    using RatingsWritten = Written<PhotoRating, int>;

    using Shown = std::function<void(bool filterMoved)>;
    using FlagsDone = std::function<void(const StoredFlags &stored, bool moved)>;
    using RatingsDone = std::function<void(const StoredRatings &stored)>;

    // The one way flags are stored, for culling and for undo alike: the browser shows them (photos of the open
    // folder, see Browser::changeFlags()) and each photo's files are written on the photo files' lane, in the
    // order asked (the lane ratings take). shown hears once every photo shows its new flag, with whether any
    // photo's passing the filter changed; done hears back on this thread once the photos whose files kept
    // another flag show what they hold. Neither once this has gone. What each photo had before is the table
    // as it was when asked.
    void storeFlags(const AskedFlags &asked, Shown shown, FlagsDone done);
    // The one way ratings are stored, for culling and for undo alike: the browser shows them and the sidecar
    // writer stores them. shown and done as for flags; done hears once the photos whose write failed went back
    // to what their sidecars hold.
    void storeRatings(const AskedRatings &asked, Shown shown, RatingsDone done);
    // Shows what the files of the photos in corrections hold, where a photo of the open folder still shows
    // what the change asked for it (a change asked since settles it itself). True when any moved.
    bool correctFlags(const QList<Correction<Flag>> &corrections);
    bool correctRatings(const QList<Correction<int>> &corrections);
    // A key's flag or rating, once the undos asked before it have run (UndoHistory::afterUndos).
    void rate(int value, const QStringList &photos, bool listForm);
    void rateNow(int value, const QStringList &photos, bool listForm);
    void flag(Flag value, const QStringList &photos);
    UndoStep flagStep(const StoredFlags &stored, Flag after);
    UndoStep ratingStep(const StoredRatings &stored, int after);

    Browser &m_browser;
    const Lanes &m_lanes;
    Sound &m_sound;
};

} // namespace quorl
