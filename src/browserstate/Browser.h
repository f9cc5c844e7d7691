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
// rebuild every reader of the browser. The flags and ratings, which every view reads, are held by their one
// writer, CullingTables, beside the undo history; the browser reads them and announces their changes.

#include "browserstate/BrowserTypes.h"
#include "browserstate/CullingTables.h"

#include <QDateTime>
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
class FolderTiles;
class GridGeometry;
class Lanes;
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
    // The flags and ratings as the window shows them (pick and reject only; 1…5 only). Their one writer is
    // tables(), which also tells what is asked but not yet shown.
    const QHash<QString, Flag> &flags() const { return m_tables->flags(); }

    const QHash<QString, int> &ratings() const { return m_tables->ratings(); }

    const CullingTables &tables() const { return *m_tables; }

    CullingTables &tables() { return *m_tables; }

    // A photo of the folder the window shows now.
    bool isInFolder(const QString &photo) const;

    const QHash<QString, int> &revisions() const { return m_revisions; } // raised when a file changes

    void setRevisions(const QHash<QString, int> &value);
    void bumpRevision(const QString &photo); // every view reloads the photo

    int rating(const QString &photo) const { return m_tables->ratings().value(photo, 0); }

    Flag flag(const QString &photo) const { return m_tables->flags().value(photo, Flag::none); }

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
    // Taken on first use after the list or the multi-selection changed.
    mutable std::optional<ShownPicks> m_shownPicks;

    // Facets, children of the browser.
    Toasts *m_toasts;
    ZoomState *m_zoom;
    CompareState *m_compare;
    CloudState *m_cloud;
    FolderTiles *m_folderTiles;
    Panels *m_panels;
    CullingTables *m_tables;
    UndoHistory *m_undo;
    GridGeometry *m_gridGeometry;

    // Where the capture dates are read; none: they are not.
    const Lanes *m_lanes = nullptr;
};

} // namespace quorl
