#pragma once

// The one model and controller of the main window. Its state is declared here once; its operations are
// defined feature by feature in the files of the subsystem that owns them (BrowserLoad.cpp, BrowserFilter.cpp,
// BrowserOpen.cpp here; viewer/, files/, send/ elsewhere). Everything is read and written on the main thread;
// background work hands its results back through Dispatch::toMain.
//
// Published fields are a getter, a xxxChanged() signal (emitted when the value really changed) and a setter.
// A field's observer runs on every assignment through its setter, also of an equal value: assigning the
// current filter re-filters, assigning sortOrder writes the setting and re-sorts.
//
// The browser grows by facets: state that belongs to one subsystem (zoom, toasts, transfers, import...) lives
// in a small QObject declared in that subsystem's folder (viewer/ZoomState.h, send/TransferState.h). This
// header only forward-declares it and names its accessor; the accessor is defined in the facet's own .cpp
// through facet(), which creates the object on first use as a child of the browser. A change to a facet
// rebuilds the files that use it, not every file that includes the browser.

#include "model/BrowserTypes.h"
#include "model/UndoStep.h"
#include "platform/Trash.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace quorl
{

class CloudWatch;
class FilePrompts;
class Defaults;
class DragState;
class GridGeometry;
class Toasts;
class TransferState;
class JobLane;
class ImportCancelFlag;
struct BackupCount;
class ZoomState;
enum class SendScope;
enum class ExportFormat;

class Browser : public QObject
{
    Q_OBJECT
public:
    // Panel visibility remembered while toggleAllPanels() keeps all three hidden.
    struct PanelSwitches {
        bool sidebar = true;
        bool filmstrip = true;
        bool info = true;
    };

    // Choosers of the open panels; the widgets layer installs the dialogs, tests their own answers.
    // An empty result means the user cancelled.
    using FolderChooser = std::function<QString()>; // one folder or image
    using FavoritesChooser = std::function<QStringList()>; // several folders
    // Reads a photo's capture date on a worker thread; MetadataReader::captureDate unless a test says.
    using CaptureDateReader = std::function<std::optional<QDateTime>(const QString &photo)>;

    // Reads the settings from defaults and runs the start-up sequence (favourites seeded with the
    // Pictures folder, then the last folder or the first existing favourite is loaded). picturesFolder
    // answers the user's Pictures folder, or an empty text when the desktop names none.
    explicit Browser(
        Defaults &defaults, std::function<QString()> picturesFolder = defaultPicturesFolder, QObject *parent = nullptr);
    ~Browser() override;

    // The application's instance on the standard settings, created on first use and never released.
    static Browser &shared();
    static QString defaultPicturesFolder();

    Defaults &defaults() const { return m_defaults; }

    // ---- Facets: the state of one subsystem, declared in that subsystem's folder ----

    Toasts &toasts() const; // chrome/Toasts.h
    GridGeometry &gridGeometry() const; // library/GridGeometry.h
    DragState &dragState() const; // files/DragState.h

    // ---- Fields ----

    const QStringList &favorites() const { return m_favorites; } // as added (not standardized)

    void setFavorites(const QStringList &value);

    const QString &folder() const { return m_folder; } // the open folder; empty: none

    void setFolder(const QString &value);

    const QStringList &subfolders() const { return m_subfolders; } // in name order

    void setSubfolders(const QStringList &value);

    const QStringList &allPhotos() const { return m_allPhotos; } // in sort order

    void setAllPhotos(const QStringList &value);

    const QStringList &photos() const { return m_photos; } // after filter and minimum rating

    void setPhotos(const QStringList &value);

    const QHash<QString, Flag> &flags() const { return m_flags; } // pick and reject only

    void setFlags(const QHash<QString, Flag> &value);

    const QHash<QString, int> &ratings() const { return m_ratings; } // 1…5 only

    void setRatings(const QHash<QString, int> &value);

    const QHash<QString, QStringList> &companions() const { return m_companions; } // grouped photos only

    void setCompanions(const QHash<QString, QStringList> &value);

    const QHash<QString, int> &revisions() const { return m_revisions; } // absent = 0

    void setRevisions(const QHash<QString, int> &value);

    const QList<UndoStep> &undoSteps() const { return m_undoSteps; } // newest last

    void setUndoSteps(const QList<UndoStep> &value);

    const QList<UndoStep> &redoSteps() const { return m_redoSteps; } // newest last

    void setRedoSteps(const QList<UndoStep> &value);

    FlagFilter filter() const { return m_filter; } // not persisted

    void setFilter(FlagFilter value);

    int minRating() const { return m_minRating; } // 0…5, not persisted

    void setMinRating(int value);

    PhotoSort sortOrder() const { return m_sortOrder; } // stored (BrowserSettings.h)

    void setSortOrder(PhotoSort value);

    bool sortReversed() const { return m_sortReversed; } // stored

    void setSortReversed(bool value);

    const QHash<QString, QDateTime> &modificationDates() const { return m_modificationDates; } // plain

    void setModificationDates(const QHash<QString, QDateTime> &value) { m_modificationDates = value; }

    const QHash<QString, QDateTime> &captureDates() const { return m_captureDates; } // plain

    void setCaptureDates(const QHash<QString, QDateTime> &value) { m_captureDates = value; }

    bool autoAdvance() const { return m_autoAdvance; } // stored

    void setAutoAdvance(bool value);

    int selection() const { return m_selection; } // index into photos

    void setSelection(int value);

    const QSet<QString> &picked() const { return m_picked; } // empty: only the current photo

    void setPicked(const QSet<QString> &value);

    int selectionAnchor() const { return m_selectionAnchor; } // plain

    void setSelectionAnchor(int value) { m_selectionAnchor = value; }

    const QSet<QString> &cloudOnly() const { return m_cloudOnly; }

    void setCloudOnly(const QSet<QString> &value);

    const QSet<QString> &cloudDownloading() const { return m_cloudDownloading; }

    void setCloudDownloading(const QSet<QString> &value);

    const QHash<QString, QString> &pendingSidecars() const { return m_pendingSidecars; } // plain

    void setPendingSidecars(const QHash<QString, QString> &value) { m_pendingSidecars = value; }

    ViewMode mode() const { return m_mode; } // not persisted

    void setMode(ViewMode value);

    const QString &secondaryURL() const { return m_secondaryURL; }

    void setSecondaryURL(const QString &value);

    const QString &candidateURL() const { return m_candidateURL; }

    void setCandidateURL(const QString &value);

    ComparePane activeComparePane() const { return m_activeComparePane; }

    void setActiveComparePane(ComparePane value);

    // 33 to 36, 38 and 39: the zoom state (viewer/ZoomState.h).
    ZoomState &zoomState() const;

    int filmstripAnchor() const { return m_filmstripAnchor; }

    void setFilmstripAnchor(int value);

    bool showClipping() const { return m_showClipping; } // stored

    void setShowClipping(bool value);

    bool showInfo() const { return m_showInfo; } // stored

    void setShowInfo(bool value);

    bool showSidebar() const { return m_showSidebar; } // stored

    void setShowSidebar(bool value);

    bool showFilmstrip() const { return m_showFilmstrip; } // stored

    void setShowFilmstrip(bool value);

    std::optional<PanelSwitches> panelsBeforeHiding() const { return m_panelsBeforeHiding; } // plain

    ThumbSize thumbSize() const { return m_thumbSize; } // not persisted

    void setThumbSize(ThumbSize value);

    const QSet<QString> &selectedFolderTiles() const { return m_selectedFolderTiles; }

    void setSelectedFolderTiles(const QSet<QString> &value);

    const QString &folderAnchor() const { return m_folderAnchor; } // plain; empty: none

    void setFolderAnchor(const QString &value) { m_folderAnchor = value; }

    const QString &folderFocus() const { return m_folderFocus; } // plain; empty: none

    void setFolderFocus(const QString &value) { m_folderFocus = value; }

    bool isTransferring() const { return m_isTransferring; }

    void setIsTransferring(bool value);

    // ---- Panels and favourites (Browser.cpp) ----

    bool allPanelsHidden() const { return !m_showSidebar && !m_showFilmstrip && !m_showInfo; }

    // Hides the sidebar, filmstrip and info panel, or brings back the ones shown before.
    void toggleAllPanels();
    // Stores favorites as paths in list order (BrowserSettings::kFavorites).
    void saveFavorites();
    // No folder tile selected, no anchor, no focus.
    void clearFolderSelection();

    // ---- Folder loading (BrowserLoad.cpp) ----

    // Replaces the whole folder state with the folder's contents; select names a file to make current
    // (the RAW of a group selects the group's shown file). An unreadable folder loads as an empty one.
    void load(const QString &folder, const QString &select = QString());
    void loadPendingSidecarsInBackground();
    void reloadRatingIfNeeded(const QString &photo);
    void didFinishDownloading(const QString &photo);
    // The folder's visible subfolders in name order; empty when it cannot be listed.
    static QStringList subdirectories(const QString &folder);

    // ---- Filter, sort, capture dates, prefetch (BrowserFilter.cpp) ----

    // The photo at selection, or empty when there is none.
    QString current() const;
    int rating(const QString &photo) const; // 0 when unrated
    Flag flag(const QString &photo) const; // none when unflagged
    // Recomputes photos from allPhotos, narrows picked, keeps keep current when it is shown.
    void applyFilter(const QString &keep = QString());
    void prefetchAround();
    // The neighbours prefetchAround() hands to the image loader: +1, -1, +2 around the selection, wrapping,
    // without the online-only ones except the next photo.
    QStringList prefetchNeighbours() const;
    // The date photos without any known date sort as.
    static QDateTime distantPast();
    // An empty reader restores MetadataReader::captureDate.
    void setCaptureDateReader(CaptureDateReader reader);

    // ---- Opening folders and favourites (BrowserOpen.cpp) ----

    // A folder opens in the grid; a file opens its folder in the loupe with the file current.
    void open(const QString &path);
    void chooseFolder();
    // Opens the folder in the grid unless it is already the open folder.
    void goTo(const QString &folder);
    // The open folder's parent; empty when no folder is open or it is "/".
    QString parentFolder() const;
    // Re-reads the open folder keeping the current photo.
    void reload();
    bool isFavorite(const QString &folder) const;
    void addFavorite(const QString &folder);
    void removeFavorite(const QString &folder);
    // Moves the favourites at these offsets to the destination offset (a list's drag-to-reorder), then saves.
    void moveFavorites(const QList<int> &sourceOffsets, int destination);
    void chooseFavorite();

    void setFolderChooser(FolderChooser chooser) { m_folderChooser = std::move(chooser); }

    void setFavoritesChooser(FavoritesChooser chooser) { m_favoritesChooser = std::move(chooser); }

    // ---- Culling: flags and ratings (BrowserCulling.cpp) ----

    int revision(const QString &photo) const; // 0 when absent
    bool isPair(const QString &photo) const; // has at least one companion
    // The photo followed by its companions in group order.
    QStringList files(const QString &photo) const;
    // The first RAW companion, else the photo itself: the file an external editor opens.
    QString editingFile(const QString &photo) const;
    // Whether the photo's flag and rating pass filter and minRating.
    bool shownByFilter(const QString &photo) const;
    int count(Flag flag) const;
    // Photos of the folder with a flag or a rating above 0.
    int reviewedCount() const;
    int count(FlagFilter filter) const;
    // Photos of the folder rated at least minimum; all of them for a minimum below 1.
    int countWithMinimumRating(int minimum) const;
    // Sets the flag on every file of the photo's group (no photo: the action targets), registers the undo
    // step, shows the toast and applies the filter and auto-advance rules. Never toggles.
    void setFlag(Flag flag, const QString &photo = QString());
    void setFlag(Flag flag, const QStringList &photos);
    // Stores the rating (clamped to 0…5) in the photo's sidecar (no photo: the action targets).
    void setRating(int rating, const QString &photo = QString());
    void setRating(int rating, const QStringList &photos);
    // Shows text in the toast for seconds, replacing any toast on screen.
    void showToast(const QString &text, double seconds);
    // Filter and auto-advance after one photo's flag or rating changed.
    void didChangeCullingState(const QString &photo);
    // Refilter after several photos changed.
    void didChangeCullingState(const QStringList &photos);
    // Writes the flag as the file's "Pick"/"Reject" tag, keeping every other tag. False when the tags could
    // not be read or written (the file is then left as it was); the caller reports it.
    static bool writeFlag(Flag flag, const QString &file);
    // The flag the files' tags give now ("Reject" wins); none when no file's tags can be read.
    static std::optional<Flag> flagOnDisk(const QStringList &files);

    static constexpr double kToastSeconds = 0.9;
    static constexpr double kUndoToastSeconds = 1.2;
    static constexpr double kReportToastSeconds = 2.6;

    // ---- Selection and keyboard navigation (Selection.cpp) ----

    enum class Direction { left, right, up, down };

    // Photo and folder-tile columns of the grid at its reported width, by the grid's own constants; 1 until
    // the width is known (library/GridGeometry.cpp).
    int gridColumns() const;
    int tileColumns() const;
    // The index one cell or one row away, or none.
    std::optional<int> gridTarget(int from, Direction direction) const;
    // An arrow key without modifiers.
    void move(Direction direction);
    void next();
    void previous();
    void selectOnly(int index);
    // Ctrl-click on a photo.
    void toggleSelected(int index);
    // Shift-click on a photo.
    void selectRange(int to);
    // Shift with an arrow key.
    void extendSelection(Direction direction);
    void selectAll();
    void deselectAll();
    bool hasMultipleSelected() const;
    // The photos the multi-selection covers in display order; the current photo alone without one.
    QStringList selectedPhotos() const;
    // The photos a command acts on.
    QStringList actionTargets() const;
    // The photo a flag or rating key acts on: the compare candidate while its pane is active in the compare
    // view outside full screen (empty without a valid one), else the current photo.
    QString culledPhoto() const;
    // The valid right-hand photo of the compare view, or empty (viewer/BrowserCompare.cpp).
    QString compareCandidate() const;
    // Makes a photo other than the current one the compare candidate, its pane active (viewer/BrowserCompare.cpp).
    void setCandidate(const QString &photo);
    // Steps the compare candidate by -1 or +1, skipping the current photo (viewer/BrowserCompare.cpp).
    void moveCandidate(int step);
    // The right-hand photo wins and becomes current (viewer/BrowserCompare.cpp).
    void promoteCandidate();
    // Leaves the compare view for the loupe, or enters it with a chosen right-hand photo; refused with a beep
    // and a toast without a current photo or with fewer than two shown photos (viewer/BrowserCompare.cpp).
    void toggleCompare();
    bool isSelected(const QString &photo) const;
    // The photos a context click or drag on a photo acts on.
    QStringList targets(const QString &clicked) const;
    QStringList selectedFolders() const; // in subfolders order
    bool hasFolderSelection() const;
    // A click on a folder tile with the event's modifiers and click count (2 opens the folder).
    void clickFolder(const QString &folder, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int clickCount = 1);
    QStringList folderTargets(const QString &clicked) const;
    void selectFolderOnly(const QString &folder);
    void selectFolderRange(const QString &from, const QString &to);
    void selectAllFolders();
    // An arrow key among the folder tiles; past the last tile the focus goes to the first photo.
    void moveFolderFocus(Direction direction, bool extend);
    // The up arrow from the first photo row into the tiles; false when it does not apply.
    bool moveUpIntoFolders();

    // ---- Undo history and undo steps (Undo.cpp) ----

    static constexpr int kUndoLimit = 100;

    // Pushes a step, dropping the oldest past kUndoLimit, and ends the possibility of redo.
    void registerStep(const UndoStep &step);
    void undo();
    void redo();
    QString undoTitle() const; // "Undo" or "Undo " + the newest step's name
    QString redoTitle() const;
    // Offers the command to a text field being edited first; true when one took it. The widgets layer
    // installs the forwarder (it knows the windows and their focus); without one nothing is forwarded.
    using TextUndoForwarder = std::function<bool(bool redo)>;
    bool forwardToTextUndo(bool redo) const;

    void setTextUndoForwarder(TextUndoForwarder forwarder) { m_textUndoForwarder = std::move(forwarder); }

    // Step factories. A flag step's before list carries each photo's former flag (and its group's files).
    void registerFlagUndo(const QList<PhotoFlag> &before, Flag after);
    void registerRatingUndo(const QList<PhotoRating> &before, int after);
    void registerRotateUndo(const QStringList &photos, bool clockwise);
    void registerTransferUndo(const QList<FilePair> &pairs, bool move);
    void registerTrashUndo(const QList<Trash::Item> &items, const QString &name);
    // Writes flags to the files and to the model (photos of the open folder only), then refilters.
    void applyFlags(const QList<PhotoFlag> &flags);
    void applyRatings(const QList<PhotoRating> &ratings);
    // Rotates the photos losslessly on the rotation queue, then (main thread) drops their cached images and
    // hands the photos that turned to done. Turns of one photo never overlap and land in the order asked.
    void turn(const QStringList &photos, bool clockwise, std::function<void(const QStringList &turned)> done = {});
    // Reloads the open folder with photo current when it lies in that folder, else the current photo.
    void reloadSelecting(const QString &photo);
    // Moves one item to the Trash; none (with error) when it could not be moved.
    static std::optional<Trash::Item> trash(const QString &path, QString *error = nullptr);

    // ---- Hooks filled by other subsystems ----

    // Files dropped on the main window: a dropped folder (or anything, with no folder open) is opened, other
    // photos are copied into the open folder with one undo step (files/BrowserDrop.cpp).
    void handleDrop(const QStringList &files);
    // Back to fit with no pan (viewer/BrowserZoom.cpp).
    void resetZoom();
    // Whether the full-screen window is open (viewer/BrowserZoom.cpp).
    bool isFullScreenOpen() const;
    // Drops a photo's decoded 3200 and 16384 pixel images and its thumbnails (viewer/BrowserImages.cpp).
    void forgetImages(const QString &photo);
    // Decodes these photos ahead at maxPixel, cancelling the previous prefetch (viewer/BrowserImages.cpp).
    void prefetchImages(const QStringList &photos, int maxPixel);
    // Cancels the prefetches not yet started (viewer/BrowserImages.cpp).
    void cancelPrefetchImages();
    // Refreshes the online-only state now and polls it while a cloud folder is open (files/BrowserCloud.cpp).
    void startCloudWatch();

    // ---- Cloud storage of the open folder (files/BrowserCloud.cpp) ----

    CloudWatch &cloudWatch() const;
    // The name prompt and confirmations of file management, as the window installs them (files/FilePrompts.cpp).
    FilePrompts &filePrompts() const;
    // Starts one background scan of the open folder's photos (a request during a scan is dropped), or
    // empties cloudOnly outside cloud storage.
    void refreshCloudStates();
    // Photos of allPhotos that are online-only.
    int cloudOnlyCount() const;
    // Fetches the online-only photos among these that are not already being fetched, three at a time.
    void downloadToMac(const QStringList &photos);
    // Asks the sync client to make these local photos online-only; a refusal is reported in one alert.
    void freeUpSpace(const QStringList &photos);

    // ---- Commands of the keyboard router filled by other subsystems ----

    // A photo is current and the loupe, the compare view or full screen shows it (viewer/BrowserZoomKeys.cpp).
    bool canZoom() const;
    // The surface zoom commands act on: full screen while open, else the active compare pane in the compare
    // view, else the loupe (viewer/BrowserZoomKeys.cpp).
    ZoomSurface activeZoomSurface() const;
    // One image pixel per screen pixel, or back to fit when zoomed in (viewer/BrowserZoomKeys.cpp).
    void toggleActualSize(ZoomSurface surface);
    // A lossless quarter turn of the photo (none: the action targets) with its undo step
    // (files/BrowserKeyActions.cpp).
    void rotate(bool clockwise, const QString &photo = QString());
    // Puts the photo (none: the action targets) on the clipboard (files/BrowserKeyActions.cpp).
    void copyToPasteboard(const QString &photo = QString());
    // Puts the photos on the clipboard: file URLs, and the picture too for a single photo.
    void copyToPasteboard(const QStringList &photos);

    // ---- Photo file actions (files/BrowserPhotoFiles.cpp) ----

    // The photo's files and, unless another photo of the folder shares its base name, its sidecar.
    QStringList filesIncludingSidecar(const QString &photo) const;
    // Asks, then moves every rejected photo of the folder to the Trash with one undo step.
    void trashRejects();
    // One photo (none: the action targets when two or more, else the current photo) to the Trash.
    void moveToTrash(const QString &photo = QString());
    void moveToTrash(const QStringList &photos);
    // Selects the photos and their companions in the file manager (none: the action targets).
    void showInFinder(const QString &photo = QString());
    void showInFinder(const QStringList &photos);
    // Makes the photo (none: the current photo) the desktop picture.
    void setAsDesktopPicture(const QString &photo = QString());

    // ---- Send (send/BrowserSend.cpp) ----

    // The first suffix of "", " 2", " 3"... that makes every name free in folder at once; a name is free when
    // no entry of any kind has it (lstat: a dangling symlink takes its name).
    static QString freeSuffix(const QStringList &names, const QString &folder);
    // fileName with suffix before its extension: "IMG_1.JPG" + " 2" is "IMG_1 2.JPG".
    static QString name(const QString &fileName, const QString &suffix);
    // One group per photo, in order: the photo, its companions, then its ".xmp" sidecar when one exists.
    QList<QStringList> backupGroups(const QStringList &photos) const;
    // A regular file's size from its attributes; 0 when unreadable or no regular file.
    static qint64 fileSize(const QString &path);
    // Copies the groups into root/folderName, skipping groups already there (same names and sizes), one free
    // suffix per group, until cancel is set. Blocking; runs on a worker thread.
    // Copies or moves the photos with their companions and sidecars into destination (empty: a folder panel
    // asks), with every active backup location in parallel when withBackup; what names the photos in
    // messages ("photo", "pick"). Returns at once; refused while a transfer runs.
    void transfer(const QStringList &photos,
        bool move,
        const QString &what,
        const QString &destination = QString(),
        bool withBackup = false);
    // The open folder's picks, in folder order, to a folder the panel asks for, without backup.
    void transferPicks(bool move);
    // Exports the photos with the export settings (send/BrowserExport.cpp). Returns at once.
    void export_(const QStringList &photos);
    // Writes one export; blocking, on a worker thread. suffix is the cleaned ending.
    static bool exportOne(const QString &photo,
        const QString &folder,
        ExportFormat format,
        double quality,
        int longEdge,
        bool keepMetadata,
        const QString &suffix);
    // A scope's photos and its label ("Picks · 3").
    QStringList urls(SendScope scope) const;
    QString title(SendScope scope) const;
    // The state of transfers: the folder panel, the running job (send/TransferState.cpp).
    TransferState &transferState() const;
    static BackupCount backUp(const QList<QStringList> &groups,
        const QString &root,
        const QString &folderName,
        JobLane *lane = nullptr,
        const ImportCancelFlag *cancel = nullptr);

    static constexpr int kPrefetchPixels = 3200;

Q_SIGNALS:
    void favoritesChanged();
    void folderChanged();
    void subfoldersChanged();
    void allPhotosChanged();
    void photosChanged();
    void flagsChanged();
    void ratingsChanged();
    void companionsChanged();
    void revisionsChanged();
    void undoStepsChanged();
    void redoStepsChanged();
    void filterChanged();
    void minRatingChanged();
    void sortOrderChanged();
    void sortReversedChanged();
    void autoAdvanceChanged();
    void selectionChanged();
    void pickedChanged();
    void cloudOnlyChanged();
    void cloudDownloadingChanged();
    void modeChanged();
    void secondaryURLChanged();
    void candidateURLChanged();
    void activeComparePaneChanged();
    void filmstripAnchorChanged();
    void showClippingChanged();
    void showInfoChanged();
    void showSidebarChanged();
    void showFilmstripChanged();
    void thumbSizeChanged();
    void selectedFolderTilesChanged();
    void isTransferringChanged();
    // open() asks the application shell to come to the front.
    void activationRequested();
    // Stepping through photos hides the mouse pointer until it moves while full screen is open, and shows
    // it otherwise; the window layer does it.
    void pointerHidingRequested(bool hidden);

private:
    // The facet in slot, created on first use with the browser as its parent (and owner).
    template <class Facet> Facet &facet(Facet *&slot) const
    {
        if (!slot)
            slot = new Facet(const_cast<Browser &>(*this));
        return *slot;
    }

    // The one way flags and ratings are stored, for culling and for undo alike: each photo's files or
    // sidecar are written, and the model follows for the photos of the open folder. `changed` holds
    // what the written photos had before (for the undo step).
    struct StoredFlags {
        QList<PhotoFlag> changed;
        bool failed = false; // some file kept another flag
    };

    struct StoredRatings {
        QList<PhotoRating> changed;
        int failed = 0; // photos whose sidecar could not be written
    };

    StoredFlags storeFlags(const QList<PhotoFlag> &flags);
    StoredRatings storeRatings(const QList<PhotoRating> &ratings);

    void startUp(const std::function<QString()> &picturesFolder);
    void narrowFolderSelection();
    void ratingsArrived();

    void resort();
    QStringList sortedPhotos(const QStringList &list) const;
    void loadCaptureDates(const QString &firstUntilMoved = QString());

    mutable CloudWatch *m_cloudWatch = nullptr;
    mutable FilePrompts *m_filePrompts = nullptr;
    Defaults &m_defaults;
    FolderChooser m_folderChooser;
    FavoritesChooser m_favoritesChooser;
    CaptureDateReader m_captureDateReader;
    TextUndoForwarder m_textUndoForwarder;

    QStringList m_favorites;
    QString m_folder;
    QStringList m_subfolders;
    QStringList m_allPhotos;
    QStringList m_photos;
    QHash<QString, Flag> m_flags;
    QHash<QString, int> m_ratings;
    QHash<QString, QStringList> m_companions;
    QHash<QString, int> m_revisions;
    QList<UndoStep> m_undoSteps;
    QList<UndoStep> m_redoSteps;
    FlagFilter m_filter = FlagFilter::all;
    int m_minRating = 0;
    PhotoSort m_sortOrder = PhotoSort::name;
    bool m_sortReversed = false;
    QHash<QString, QDateTime> m_modificationDates;
    QHash<QString, QDateTime> m_captureDates;
    bool m_autoAdvance = true;
    int m_selection = 0;
    QSet<QString> m_picked;
    int m_selectionAnchor = 0;
    QSet<QString> m_cloudOnly;
    QSet<QString> m_cloudDownloading;
    QHash<QString, QString> m_pendingSidecars;
    ViewMode m_mode = ViewMode::grid;
    QString m_secondaryURL;
    QString m_candidateURL;
    ComparePane m_activeComparePane = ComparePane::right;
    mutable ZoomState *m_zoomState = nullptr;
    int m_filmstripAnchor = 0;
    bool m_showClipping = false;
    bool m_showInfo = true;
    bool m_showSidebar = true;
    bool m_showFilmstrip = true;
    std::optional<PanelSwitches> m_panelsBeforeHiding;
    ThumbSize m_thumbSize = ThumbSize::medium;
    QSet<QString> m_selectedFolderTiles;
    QString m_folderAnchor;
    QString m_folderFocus;

    mutable Toasts *m_toasts = nullptr;
    mutable GridGeometry *m_gridGeometry = nullptr;
    mutable DragState *m_dragState = nullptr;
    bool m_isTransferring = false;
    mutable TransferState *m_transferState = nullptr;

    // Lets background completions that outlive a browser (tests make many) find out it is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace quorl
