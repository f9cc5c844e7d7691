#pragma once

// The open folder's flags and ratings: the one writer of the two tables, and their counts. Everything that
// changes a photo's flag or rating in the window goes through one of its four writes: a change of many photos
// (a key, an undo, a redo), shown a share per turn of the event loop; an edit in place (what a file holds
// after all); a table set anew (a folder loaded or read again); photos that left the folder. Its readers,
// the browser's among them, change nothing: what is asked but not yet shown is laid over the tables only for
// a reader that asks for it (askedFlags(), askedRatings()).
//
// The browser owns it beside the undo history and announces its changes (Browser::flagsChanged(),
// Browser::ratingsChanged()).

#include "browserstate/BrowserTypes.h"
#include "browserstate/TableChange.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace quorl
{

class Browser;

class CullingTables : public QObject
{
    Q_OBJECT
public:
    explicit CullingTables(Browser &browser);

    // ---- Reading ----
    // The tables as the window shows them: pick and reject only; 1…5 only.
    const QHash<QString, Flag> &flags() const { return m_flags; }

    const QHash<QString, int> &ratings() const { return m_ratings; }

    // The tables with every change asked so far: the parts still to be shown laid over what is shown, for a
    // command over a whole table (the rejects to the Trash, the picks to copy). The shown table itself, shared,
    // when nothing is being shown.
    QHash<QString, Flag> askedFlags() const;
    QHash<QString, int> askedRatings() const;

    // Whether a change asked is still being shown.
    bool isShowing() const { return !m_changes.isEmpty(); }

    // The open folder's counts of flags and ratings, as shown. Every reader (the status bar, the review meter,
    // the menus, the send panel, the key router's rules) asks after each change, and a bulk change is shown a
    // share per turn: the counts are taken once after a table is set, not once per reader and question, and
    // each share moves them by the photos it shows.
    struct Counts {
        int picks = 0;
        int rejects = 0;
        int reviewed = 0; // flagged or rated above 0
        int ratedAtLeast[6] = {}; // index m: photos rated m or more (m >= 1)
    };

    const Counts &counts() const;

    // ---- Writing ----
    // A change of many photos' flags or ratings, shown on the photos of the open folder (the others keep only
    // what their files hold: an undo after the folder changed): those around the current photo at once, the
    // rest a share per turn of the event loop, so that a whole folder's change never holds the window. shown
    // hears once every photo shows its value, with whether any photo's passing the filter moved. Gives what
    // each photo had when asked, for its undo: the table is shared, not copied, until the change first writes
    // to it.
    //
    // The order rule lives here, so that no caller has to remember it: a change asked while others are still
    // being shown goes on behind them, a share per turn, and what it gives as each photo's value before is
    // what the earlier ones give it. An edit first shows at once what is still being shown; a table set anew
    // takes the rest, on the photos of the folder open then. The wait at quit shows the rest too.
    using ChangeShown = std::function<void(bool filterMoved)>;
    TableBefore<Flag> change(const TableChange<Flag> &change, ChangeShown shown = {});
    TableBefore<int> change(const TableChange<int> &change, ChangeShown shown = {});

    // Changes the table where it is, after every change asked before, and announces it when edit says it
    // changed any photo.
    void edit(const std::function<bool(QHash<QString, Flag> &)> &edit);
    void edit(const std::function<bool(QHash<QString, int> &)> &edit);

    // A table set anew: a folder loaded or read again.
    void replace(const QHash<QString, Flag> &value);
    void replace(const QHash<QString, int> &value);

    // Photos that left the folder (to the Trash): their entries go, and no change still being shown gives
    // them one again.
    void remove(const QStringList &photos);

private:
    // One turn's share of a change: shows at most so many more photos, stopping early once the deadline has
    // passed; true once it showed the last one.
    using Share = std::function<bool(qsizetype most, const QDeadlineTimer &until)>;

    // A change still being shown, with what it gives its photos (for the changes asked after it, and for the
    // readers of what is asked).
    struct Pending {
        quint64 id = 0;
        Share share;
        std::shared_ptr<const TableChange<Flag>> flags;
        std::shared_ptr<const TableChange<int>> ratings;
    };

    template <typename Value>
    TableBefore<Value> start(QHash<QString, Value> CullingTables::*table,
        std::shared_ptr<const TableChange<Value>> Pending::*kind,
        void (Browser::*changed)(),
        const TableChange<Value> &change,
        ChangeShown shown);
    template <typename Value>
    QHash<QString, Value> asked(
        const QHash<QString, Value> &table, std::shared_ptr<const TableChange<Value>> Pending::*kind) const;
    bool runFirstChange(qsizetype most, const QDeadlineTimer &until);
    // Shows at once every change still being shown, in the order asked.
    void finish();
    void askNextShare();
    void showNextShare();
    // Whether a change still being shown gives the photo a value: one of the open folder that has not left it.
    bool takesChange(const QString &photo) const;
    // The counts, when taken, follow each photo a change shows; a table set or edited anew is counted again.
    void countChange(const QString &photo, Flag was, Flag now);
    void countChange(const QString &photo, int was, int now);

    Browser &m_browser;
    QHash<QString, Flag> m_flags;
    QHash<QString, int> m_ratings;
    // Changes still being shown, the oldest first.
    QList<Pending> m_changes;
    quint64 m_nextChange = 1;
    // The photos a change asked later showed ahead of the changes still being shown, with its id.
    QHash<QString, quint64> m_shownAhead;
    // Photos that left the folder while changes were still being shown.
    QSet<QString> m_gone;
    bool m_nextShareAsked = false;
    // Taken on first use after a table was set or edited.
    mutable std::optional<Counts> m_counts;
};

} // namespace quorl
