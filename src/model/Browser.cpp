/*
 * Builds the browser: it reads the stored settings, seeds the favourites and opens a starting
 * folder. It then supplies the published setters, the clean-up of the folder-tile selection and
 * the panel toggle. Every setter stores through assign() and emits its signal only when the value
 * really changed, then runs the field's observer regardless. So assigning an equal filter still
 * re-filters, and an equal sort order still rewrites the setting and re-sorts. The undo and redo
 * setters skip assign() and always emit.
 */
#include "model/Browser.h"

#include "model/BrowserSettings.h"
#include "platform/Defaults.h"
#include "platform/FileOps.h"
#include "platform/Places.h"

#include <QTimer>

namespace quorl
{

namespace
{

// Stores the value and reports whether it changed; the caller emits and runs the field's observer.
template <typename T> bool assign(T &field, const T &value)
{
    // Uses the type's operator==; a hash, set or list compares by content, so a copy with the same
    // entries counts as no change.
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

Browser::Browser(Defaults &defaults, std::function<QString()> picturesFolder, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    // An empty reader puts back the default capture-date reader; it is installed before startUp()
    // can load a folder.
    setCaptureDateReader({});
    startUp(picturesFolder);
}

Browser::~Browser() = default;

Browser &Browser::shared()
{
    // Created on the first call, with the function-local static initialized once even under
    // concurrent callers, and never deleted.
    static auto *s = new Browser(Defaults::standard());
    return *s;
}

QString Browser::defaultPicturesFolder()
{
    return Places::pictures();
}

void Browser::startUp(const std::function<QString()> &picturesFolder)
{
    using namespace BrowserSettings;
    // A missing or unrecognised stored sort name falls back to name order.
    m_sortOrder = photoSortFromString(kSortOrder.read(m_defaults)).value_or(PhotoSort::name);
    m_sortReversed = m_defaults.boolReading(kSortReversed.key());
    m_autoAdvance = kAutoAdvance.read(m_defaults);
    m_showClipping = m_defaults.boolReading(kShowClipping.key());
    m_showInfo = kShowInfo.read(m_defaults);
    m_showSidebar = kShowSidebar.read(m_defaults);
    m_showFilmstrip = kShowFilmstrip.read(m_defaults);

    m_favorites = kFavorites.read(m_defaults);
    // Any empty list is seeded, whether never stored or emptied by the user, so removing every
    // favourite brings Pictures back at the next start. With no Pictures folder the list stays
    // empty and nothing is saved.
    if (m_favorites.isEmpty()) {
        const QString pictures = picturesFolder ? picturesFolder() : QString();
        if (!pictures.isEmpty()) {
            m_favorites = {pictures};
            saveFavorites();
        }
    }

    // The last folder wins only when it is stored, non-empty and still a directory. Otherwise the
    // first favourite that is a directory loads, and with none the browser starts with no folder
    // open.
    if (const std::optional<QString> last = kLastFolder.stored(m_defaults);
        last && !last->isEmpty() && FileOps::isDirectory(*last)) {
        load(*last);
        return;
    }
    for (const QString &favorite : std::as_const(m_favorites)) {
        if (FileOps::isDirectory(favorite)) {
            load(favorite);
            return;
        }
    }
}

// ---- Setters: store, announce a real change, then run the field's observer on every assignment ----

void Browser::setFavorites(const QStringList &value)
{
    if (assign(m_favorites, value))
        Q_EMIT favoritesChanged();
}

void Browser::setFolder(const QString &value)
{
    if (assign(m_folder, value))
        Q_EMIT folderChanged();
}

void Browser::setAllPhotos(const QStringList &value)
{
    if (assign(m_allPhotos, value))
        Q_EMIT allPhotosChanged();
}

void Browser::setPhotos(const QStringList &value)
{
    if (assign(m_photos, value))
        Q_EMIT photosChanged();
}

void Browser::setFlags(const QHash<QString, Flag> &value)
{
    if (assign(m_flags, value))
        Q_EMIT flagsChanged();
}

void Browser::setRatings(const QHash<QString, int> &value)
{
    if (assign(m_ratings, value))
        Q_EMIT ratingsChanged();
}

void Browser::setCompanions(const QHash<QString, QStringList> &value)
{
    if (assign(m_companions, value))
        Q_EMIT companionsChanged();
}

void Browser::setRevisions(const QHash<QString, int> &value)
{
    if (assign(m_revisions, value))
        Q_EMIT revisionsChanged();
}

void Browser::setPicked(const QSet<QString> &value)
{
    if (assign(m_picked, value))
        Q_EMIT pickedChanged();
}

void Browser::setSecondaryURL(const QString &value)
{
    if (assign(m_secondaryURL, value))
        Q_EMIT secondaryURLChanged();
}

void Browser::setCandidateURL(const QString &value)
{
    if (assign(m_candidateURL, value))
        Q_EMIT candidateURLChanged();
}

void Browser::setActiveComparePane(ComparePane value)
{
    if (assign(m_activeComparePane, value))
        Q_EMIT activeComparePaneChanged();
}

void Browser::setFilmstripAnchor(int value)
{
    if (assign(m_filmstripAnchor, value))
        Q_EMIT filmstripAnchorChanged();
}

void Browser::setThumbSize(ThumbSize value)
{
    if (assign(m_thumbSize, value))
        Q_EMIT thumbSizeChanged();
}

void Browser::setSelectedFolderTiles(const QSet<QString> &value)
{
    if (assign(m_selectedFolderTiles, value))
        Q_EMIT selectedFolderTilesChanged();
}

void Browser::setCloudOnly(const QSet<QString> &value)
{
    if (assign(m_cloudOnly, value))
        Q_EMIT cloudOnlyChanged();
}

void Browser::setCloudDownloading(const QSet<QString> &value)
{
    if (assign(m_cloudDownloading, value))
        Q_EMIT cloudDownloadingChanged();
}

void Browser::setIsTransferring(bool value)
{
    if (assign(m_isTransferring, value))
        Q_EMIT isTransferringChanged();
}

void Browser::setUndoSteps(const QList<UndoStep> &value)
{
    // Steps hold actions, which have no equality: every assignment is a change.
    m_undoSteps = value;
    Q_EMIT undoStepsChanged();
}

void Browser::setRedoSteps(const QList<UndoStep> &value)
{
    m_redoSteps = value;
    Q_EMIT redoStepsChanged();
}

void Browser::setSubfolders(const QStringList &value)
{
    if (assign(m_subfolders, value))
        Q_EMIT subfoldersChanged();
    // Runs even when the list is equal, dropping selected tiles whose folder left the listing.
    if (!m_selectedFolderTiles.isEmpty())
        narrowFolderSelection();
}

void Browser::setFilter(FlagFilter value)
{
    if (assign(m_filter, value))
        Q_EMIT filterChanged();
    // Passing the current photo keeps it current when it still passes the new filter.
    applyFilter(current());
}

void Browser::setMinRating(int value)
{
    if (assign(m_minRating, value))
        Q_EMIT minRatingChanged();
    applyFilter(current());
}

void Browser::setSortOrder(PhotoSort value)
{
    if (assign(m_sortOrder, value))
        Q_EMIT sortOrderChanged();
    // Writes the setting and re-sorts on every call, even when the order did not change.
    BrowserSettings::kSortOrder.write(m_defaults, toString(value));
    resort();
}

void Browser::setSortReversed(bool value)
{
    if (assign(m_sortReversed, value))
        Q_EMIT sortReversedChanged();
    BrowserSettings::kSortReversed.write(m_defaults, value);
    resort();
}

void Browser::setAutoAdvance(bool value)
{
    if (assign(m_autoAdvance, value))
        Q_EMIT autoAdvanceChanged();
    BrowserSettings::kAutoAdvance.write(m_defaults, value);
}

void Browser::setShowClipping(bool value)
{
    if (assign(m_showClipping, value))
        Q_EMIT showClippingChanged();
    BrowserSettings::kShowClipping.write(m_defaults, value);
}

void Browser::setShowInfo(bool value)
{
    if (assign(m_showInfo, value))
        Q_EMIT showInfoChanged();
    BrowserSettings::kShowInfo.write(m_defaults, value);
}

void Browser::setShowSidebar(bool value)
{
    if (assign(m_showSidebar, value))
        Q_EMIT showSidebarChanged();
    BrowserSettings::kShowSidebar.write(m_defaults, value);
}

void Browser::setShowFilmstrip(bool value)
{
    if (assign(m_showFilmstrip, value))
        Q_EMIT showFilmstripChanged();
    BrowserSettings::kShowFilmstrip.write(m_defaults, value);
}

void Browser::setSelection(int value)
{
    if (assign(m_selection, value))
        Q_EMIT selectionChanged();
    // Runs even when the index is unchanged.
    resetZoom();
    prefetchAround();
}

void Browser::setMode(ViewMode value)
{
    // Taken before assign() overwrites m_mode, so that leaving compare can be detected.
    const ViewMode old = m_mode;
    if (assign(m_mode, value))
        Q_EMIT modeChanged();
    resetZoom();
    // Compare keeps photos that stopped matching the filter until it is left.
    if (old == ViewMode::compare && value != ViewMode::compare)
        applyFilter(current());
    prefetchAround();
}

// ---- Folder tiles ----

void Browser::narrowFolderSelection()
{
    // Keeps only tiles still in subfolders. For example, subfolders a, b, c with a, c, x selected
    // and focus x gives a, c selected and focus c, the last selected tile in subfolders order.
    QSet<QString> kept;
    for (const QString &tile : std::as_const(m_selectedFolderTiles)) {
        if (m_subfolders.contains(tile))
            kept.insert(tile);
    }
    if (kept != m_selectedFolderTiles)
        setSelectedFolderTiles(kept);
    // Checked against the narrowed set; when no selected tile is left, the focus becomes empty.
    if (!m_folderFocus.isEmpty() && !m_selectedFolderTiles.contains(m_folderFocus)) {
        QString last;
        for (const QString &folder : std::as_const(m_subfolders)) {
            if (m_selectedFolderTiles.contains(folder))
                last = folder;
        }
        m_folderFocus = last;
    }
    // The anchor is tested against the listing, not the selection, so a listed but unselected
    // anchor stays; a vanished one takes the focus, which may be empty.
    if (!m_folderAnchor.isEmpty() && !m_subfolders.contains(m_folderAnchor))
        m_folderAnchor = m_folderFocus;
}

void Browser::clearFolderSelection()
{
    // Emits only when some tile was selected; the anchor and focus are plain fields and change
    // silently.
    setSelectedFolderTiles({});
    m_folderAnchor.clear();
    m_folderFocus.clear();
}

// ---- Panels and favourites ----

void Browser::toggleAllPanels()
{
    // When all three were hidden with no saved state (each switched off separately, or read that
    // way from the stored settings at start-up), value_or shows all three.
    if (allPanelsHidden()) {
        const PanelSwitches before = m_panelsBeforeHiding.value_or(PanelSwitches{});
        setShowSidebar(before.sidebar);
        setShowFilmstrip(before.filmstrip);
        setShowInfo(before.info);
        // Cleared so that the next toggle hides again and saves the switches as they are then.
        m_panelsBeforeHiding.reset();
        return;
    }
    // Saved before hiding, since the setters below overwrite the fields and write false to the
    // stored settings.
    m_panelsBeforeHiding = PanelSwitches{m_showSidebar, m_showFilmstrip, m_showInfo};
    setShowSidebar(false);
    setShowFilmstrip(false);
    setShowInfo(false);
}

void Browser::saveFavorites()
{
    BrowserSettings::kFavorites.write(m_defaults, m_favorites);
}

} // namespace quorl
