#pragma once

// The main window's published state: the open folder's photos in their order, their flags, ratings and
// groups, the filter and sort, the selection and the view. It is read and written on the main thread
// only; what the application does with it lives in the services of each subsystem, which take the state
// they need by reference (browserstate/, viewer/, files/, send/).
//
// A published field is a getter, a xxxChanged() signal (emitted when the value really changed) and a
// setter. A few setters keep the lists consistent on every assignment, also of an equal value: assigning
// the filter re-filters, assigning the sort order stores it and re-sorts, and assigning the selection or
// the view mode resets the zoom and announces it (selectionAssigned, modeAssigned) so that the decoder can
// prefetch the new neighbours.
//
// State that only some readers need sits in facets the browser owns (Panels, FolderTiles, CloudState,
// CompareState, ZoomState, UndoHistory, Toasts, GridGeometry): including one of those headers does not
// rebuild every reader of the browser.

#include "browserstate/BrowserTypes.h"
#include "browserstate/TableChange.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quorl
{

class AppWindows;
class CloudState;
class CompareState;
class Defaults;
class Lanes;
class FolderTiles;
class GridGeometry;
class Panels;
class Sound;
class Toasts;
class UndoHistory;
class ZoomState;

class Browser : public QObject
{
    Q_OBJECT
public:
    // Reads a photo's capture date; called on a worker thread, so it must not touch the browser.
    using CaptureDateReader = std::function<std::optional<QDateTime>(const QString &photo)>;

    // Reads the stored switches and sort order. No folder is open until a service loads one. The sound is
    // the one its undo history refuses with; the windows tell whether full screen is open and where the zoom
    // reads the pointer and the screen. The capture dates are read on the interactive lane of lanes (none: not
    // read).
    Browser(Defaults &defaults,
        Sound &sound,
        const AppWindows &windows,
        CaptureDateReader captureDates = {},
        const Lanes *lanes = nullptr,
        QObject *parent = nullptr);
    ~Browser() override;

    Defaults &defaults() const { return m_defaults; }

    Toasts &toasts() const { return *m_toasts; }

    ZoomState &zoomState() const { return *m_zoom; }

    CompareState &compare() const { return *m_compare; }

    CloudState &cloud() const { return *m_cloud; }

    FolderTiles &folderTiles() const { return *m_folderTiles; }

    Panels &panels() const { return *m_panels; }

    UndoHistory &undoHistory() const { return *m_undo; }

    GridGeometry &gridGeometry() const { return *m_gridGeometry; }

    // ---- The open folder ----
    const QStringList &favorites() const { return m_favorites; } // as added (not standardized)

    void setFavorites(const QStringList &value);
    void saveFavorites(); // stores favorites in list order
    // Two paths name the same favourite when they are equal once made absolute without "." and "..".
    bool isFavorite(const QString &folder) const;

    const QString &folder() const { return m_folder; } // empty: none

    void setFolder(const QString &value);
    QString parentFolder() const; // empty when no folder is open or it is "/"

    const QStringList &subfolders() const { return m_subfolders; } // in name order

    void setSubfolders(const QStringList &value);

    const QStringList &allPhotos() const { return m_allPhotos; } // in sort order

    void setAllPhotos(const QStringList &value);

    const QStringList &photos() const { return m_photos; } // after filter and minimum rating

    void setPhotos(const QStringList &value);

    const QHash<QString, QStringList> &companions() const { return m_companions; } // grouped photos only

    void setCompanions(const QHash<QString, QStringList> &value);

    const QHash<QString, QDateTime> &modificationDates() const { return m_modificationDates; }

    void setModificationDates(const QHash<QString, QDateTime> &value);

    const QHash<QString, QDateTime> &captureDates() const { return m_captureDates; }

    void setCaptureDates(const QHash<QString, QDateTime> &value) { m_captureDates = value; }

    // Photos whose online-only sidecar is still to be read, with that sidecar.
    const QHash<QString, QString> &pendingSidecars() const { return m_pendingSidecars; }

    void setPendingSidecars(const QHash<QString, QString> &value);

    // ---- Culling ----
    // The whole table, with every change asked so far (see changeFlags()). Pick and reject only.
    const QHash<QString, Flag> &flags() const
    {
        finishChanges();
        return m_flags;
    }

    // A table set anew (a folder loaded or read again) takes the rest of a change still being shown.
    void setFlags(const QHash<QString, Flag> &value);

    // The whole table, with every change asked so far. 1…5 only.
    const QHash<QString, int> &ratings() const
    {
        finishChanges();
        return m_ratings;
    }

    void setRatings(const QHash<QString, int> &value);
    // Change the flags or ratings where they are, after every change asked before, and announce them once
    // when edit says it changed any.
    void editFlags(const std::function<bool(QHash<QString, Flag> &)> &edit);
    void editRatings(const std::function<bool(QHash<QString, int> &)> &edit);

    // A change of many photos' flags or ratings, shown on the photos of the open folder (the others keep only
    // what their files hold: an undo after the folder changed): those around the current photo at once, the
    // rest a share per turn of the event loop, so that a whole folder's change never holds the window. shown
    // hears once every photo shows its value, with whether any photo's passing the filter moved. Gives what
    // each photo had when asked, for its undo: the table is shared, not copied, until the change first writes
    // to it.
    //
    // The order rule lives here, so that no caller has to remember it: a change asked while others are still
    // being shown goes on behind them, a share per turn, and what it gives as each photo's value before is
    // what the earlier ones give it. An edit and a reader of the whole table (flags(), ratings()) first show
    // at once what is still being shown; a table set anew takes the rest, on the photos of the folder open
    // then. The wait at quit shows the rest too.
    using ChangeShown = std::function<void(bool filterMoved)>;
    TableBefore<Flag> changeFlags(const TableChange<Flag> &change, ChangeShown shown = {});
    TableBefore<int> changeRatings(const TableChange<int> &change, ChangeShown shown = {});

    // Whether a change asked is still being shown.
    bool isShowingChanges() const { return !m_changes.isEmpty(); }

    // Shows at once every change still being shown, in the order asked.
    void finishChanges() const;
    // A photo of the folder the window shows now.
    bool isInFolder(const QString &photo) const;

    const QHash<QString, int> &revisions() const { return m_revisions; } // raised when a file changes

    void setRevisions(const QHash<QString, int> &value);
    void bumpRevision(const QString &photo); // every view reloads the photo

    int rating(const QString &photo) const { return m_ratings.value(photo, 0); }

    Flag flag(const QString &photo) const { return m_flags.value(photo, Flag::none); }

    int revision(const QString &photo) const { return m_revisions.value(photo, 0); }

    bool isPair(const QString &photo) const { return !m_companions.value(photo).isEmpty(); }

    QStringList files(const QString &photo) const; // the photo, then its companions
    QString editingFile(const QString &photo) const; // the first RAW companion, else the photo
    bool shownByFilter(const QString &photo) const; // its flag and rating pass filter and minRating
    int count(Flag flag) const;
    int count(FlagFilter filter) const;
    int reviewedCount() const; // flagged or rated above 0
    int countWithMinimumRating(int minimum) const; // all photos for a minimum below 1

    // ---- Filter and order ----
    FlagFilter filter() const { return m_filter; } // not stored

    void setFilter(FlagFilter value);

    int minRating() const { return m_minRating; } // 0…5, not stored

    void setMinRating(int value);

    PhotoSort sortOrder() const { return m_sortOrder; } // stored

    void setSortOrder(PhotoSort value);

    bool sortReversed() const { return m_sortReversed; } // stored

    void setSortReversed(bool value);

    bool autoAdvance() const { return m_autoAdvance; } // stored

    void setAutoAdvance(bool value);
    // Recomputes photos from allPhotos, narrows picked, keeps `keep` current when it is shown.
    void applyFilter(const QString &keep = QString());
    // Sorts allPhotos again (reading missing capture dates for that order) and refilters.
    void resort();
    // The order photos take under the sort settings.
    QStringList sortedPhotos(const QStringList &list) const;

    // What an order of photos depends on, taken apart from the browser so that a worker can sort.
    struct SortFacts {
        PhotoSort order = PhotoSort::name;
        bool reversed = false;
        QHash<QString, int> ratings;
        QHash<QString, QDateTime> modificationDates;
        QHash<QString, QDateTime> captureDates;
    };

    SortFacts sortFacts() const;
    // The order photos take under these facts. Pure: safe on any thread.
    static QStringList sortedPhotos(const QStringList &list, const SortFacts &facts);
    // Reads the capture dates the date-taken order lacks, on a worker, then sorts again. While the user
    // has not moved off firstUntilMoved, the selection goes to the first photo of the new order.
    void loadCaptureDates(const QString &firstUntilMoved = QString());
    // The dates read on the lane for folder: taken unless another folder opened or the sort changed meanwhile.
    void takeCaptureDates(const QString &folder,
        const QStringList &wanted,
        const QHash<QString, QDateTime> &dates,
        const QString &firstUntilMoved);
    // The date photos without any known date sort as.
    static QDateTime distantPast();

    // ---- Selection ----
    int selection() const { return m_selection; } // index into photos

    void setSelection(int value);
    QString current() const; // the photo at selection; empty when none

    // The multi-selection, empty when only the current photo is selected. It is held as a list of its photos,
    // so that picking a whole folder's shown list, or a range of it, shares that list and hashes no name: the
    // window reads it through pickedCount(), isPicked(), isSelected() and selectedPhotos(), and a set of it is
    // built only for a caller that asks for one with picked().
    const QSet<QString> &picked() const;

    qsizetype pickedCount() const { return m_picked.size(); }

    const QStringList &pickedPhotos() const { return m_picked; } // each once, in no order to rely on

    bool isPicked(const QString &photo) const;
    bool isPickedAt(int index) const; // the shown photo at that index
    void setPicked(const QSet<QString> &value);
    // Each photo once; a list of the same strings in the same order is no change.
    void setPickedPhotos(const QStringList &value);
    // Picks every shown photo; the multi-selection in display order is then the shown list itself, so that a
    // key on a whole folder finds its photos without a look at each.
    void pickAll();

    int selectionAnchor() const { return m_selectionAnchor; }

    void setSelectionAnchor(int value) { m_selectionAnchor = value; }

    bool isSelected(const QString &photo) const;
    bool isSelected(int index) const; // the shown photo at that index: what the views draw
    bool hasMultipleSelected() const;
    QStringList selectedPhotos() const; // the multi-selection in display order, else the current photo
    QStringList actionTargets() const; // the photos a command acts on
    // The photo a flag or rating key acts on: the compare candidate while its pane is active in the compare
    // view outside full screen (empty without a valid one), else the current photo.
    QString culledPhoto() const;
    QStringList targets(const QString &clicked) const; // what a context click or drag on a photo acts on

    // ---- View ----
    ViewMode mode() const { return m_mode; } // not stored

    void setMode(ViewMode value);

    int filmstripAnchor() const { return m_filmstripAnchor; }

    void setFilmstripAnchor(int value);

    ThumbSize thumbSize() const { return m_thumbSize; } // not stored

    void setThumbSize(ThumbSize value);
    bool isFullScreenOpen() const; // the full-screen viewer's window is open

    // A copy, move, export or an undo that moves files runs; none other starts meanwhile.
    bool isTransferring() const { return m_isTransferring; }

    void setIsTransferring(bool value);

Q_SIGNALS:
    void favoritesChanged();
    void folderChanged();
    void subfoldersChanged();
    void allPhotosChanged();
    void photosChanged();
    void companionsChanged();
    void flagsChanged();
    void ratingsChanged();
    void revisionsChanged();
    void filterChanged();
    void minRatingChanged();
    void sortOrderChanged();
    void sortReversedChanged();
    void autoAdvanceChanged();
    void selectionChanged();
    void pickedChanged();
    void modeChanged();
    void filmstripAnchorChanged();
    void thumbSizeChanged();
    void isTransferringChanged();
    // Every assignment of the selection or the mode, also of an equal value: the photo on screen may be
    // another one (the list changed under the same index), so its neighbours are prefetched again.
    void selectionAssigned();
    void modeAssigned();

private:
    // One turn's share of a change: shows at most so many more photos, stopping early once the deadline has
    // passed; true once it showed the last one.
    using Share = std::function<bool(qsizetype most, const QDeadlineTimer &until)>;

    // A change still being shown, with what it gives its photos (for the changes asked after it).
    struct Pending {
        quint64 id = 0;
        Share share;
        std::shared_ptr<const TableChange<Flag>> flags;
        std::shared_ptr<const TableChange<int>> ratings;
    };

    template <typename Value>
    TableBefore<Value> startChange(QHash<QString, Value> Browser::*table,
        std::shared_ptr<const TableChange<Value>> Pending::*kind,
        void (Browser::*changed)(),
        const TableChange<Value> &change,
        ChangeShown shown);
    bool runFirstChange(qsizetype most, const QDeadlineTimer &until) const;
    void askNextShare();
    void showNextShare();
    // The counts, when taken, follow each photo a change shows; a table set or edited anew is counted again.
    void countChange(const QString &photo, Flag was, Flag now);
    void countChange(const QString &photo, int was, int now);

    // The open folder's counts of flags and ratings. Every reader (the status bar, the review meter, the menus,
    // the send panel, the key router's rules) asks after each change, and a bulk change is shown a share per
    // turn of the event loop: the counts are taken once after a table is set, not once per reader and
    // question, and each share moves them by the photos it shows.
    struct Counts {
        int picks = 0;
        int rejects = 0;
        int reviewed = 0;
        int ratedAtLeast[6] = {}; // index m: photos rated m or more (m >= 1)
    };

    const Counts &counts() const;

    // The picked photos that are shown, in display order, and which of the shown photos they are; taken once
    // after the list or the picks changed.
    struct ShownPicks {
        QStringList photos;
        bool all = false; // every shown photo is picked
        std::vector<bool> at; // otherwise, by index into photos(): whether that photo is picked
    };

    const ShownPicks &shownPicks() const;

    const QStringList &pickedShown() const { return shownPicks().photos; }

    Defaults &m_defaults;
    const AppWindows &m_windows;
    CaptureDateReader m_captureDateReader;

    QStringList m_favorites;
    QString m_folder;
    QStringList m_subfolders;
    QStringList m_allPhotos;
    QStringList m_photos;
    QHash<QString, QStringList> m_companions;
    QHash<QString, QDateTime> m_modificationDates;
    QHash<QString, QDateTime> m_captureDates;
    QHash<QString, QString> m_pendingSidecars;
    QHash<QString, Flag> m_flags;
    QHash<QString, int> m_ratings;
    QHash<QString, int> m_revisions;
    FlagFilter m_filter = FlagFilter::all;
    int m_minRating = 0;
    PhotoSort m_sortOrder = PhotoSort::name;
    bool m_sortReversed = false;
    bool m_autoAdvance = true;
    int m_selection = 0;
    QStringList m_picked;
    mutable std::optional<QSet<QString>> m_pickedSet; // taken from m_picked for a caller asking for the set
    int m_selectionAnchor = 0;
    ViewMode m_mode = ViewMode::grid;
    int m_filmstripAnchor = 0;
    ThumbSize m_thumbSize = ThumbSize::medium;
    bool m_isTransferring = false;
    // Changes still being shown, the oldest first. Showing them is how the tables are shown, not what they
    // hold, so a reader of a whole table shows them first.
    mutable QList<Pending> m_changes;
    quint64 m_nextChange = 1;
    // The photos a change asked later showed ahead of the changes still being shown, with its id.
    mutable QHash<QString, quint64> m_shownAhead;
    bool m_nextShareAsked = false;

    // Taken on first use after the tables, the list or the multi-selection changed.
    mutable std::optional<Counts> m_counts;
    mutable std::optional<ShownPicks> m_shownPicks;

    // Facets, children of the browser.
    Toasts *m_toasts;
    ZoomState *m_zoom;
    CompareState *m_compare;
    CloudState *m_cloud;
    FolderTiles *m_folderTiles;
    Panels *m_panels;
    UndoHistory *m_undo;
    GridGeometry *m_gridGeometry;

    // Lets background completions that outlive a browser (tests make many) find out it is gone.
    const Lanes *m_lanes = nullptr;
};

} // namespace quorl
