/*
 * Builds and owns the application's services, handing each one references to those it uses, and
 * wires the cross-service signals after construction. Members are initialized in their declaration
 * order, so a member passed by reference or pointer must be declared before the one that takes it.
 * The Options argument can supply a desktop, decoder, capture-date reader, volume monitor, beep
 * and job clock. Each optional one that is empty falls back to the system default. Startup of the
 * folder opener comes last, and the destructor stops the background loaders before any member is
 * destroyed.
 */
#include "context/AppContext.h"

#include "browserstate/Browser.h"
#include "browsing/Culling.h"
#include "browsing/Favorites.h"
#include "browsing/FolderLoader.h"
#include "browsing/FolderOpener.h"
#include "browsing/Navigation.h"
#include "chrome/Activity.h"
#include "chrome/UpdateChecker.h"
#include "files/CloudWatch.h"
#include "files/Drops.h"
#include "files/FolderActions.h"
#include "files/PhotoClipboard.h"
#include "files/PhotoFileActions.h"
#include "files/Rotation.h"
#include "import/ImportPlanner.h"
#include "import/ImportRunner.h"
#include "import/ImportSettings.h"
#include "import/ImportState.h"
#include "library/FolderTree.h"
#include "library/MetadataReader.h"
#include "library/PlaceNames.h"
#include "platform/CloudFiles.h"
#include "platform/Defaults.h"
#include "platform/Lanes.h"
#include "platform/Places.h"
#include "platform/Sound.h"
#include "platform/VolumeMonitor.h"
#include "send/Connections.h"
#include "send/EditorStore.h"
#include "send/SendStore.h"
#include "send/TransferState.h"
#include "send/Transfers.h"
#include "shell/AppWindows.h"
#include "shell/Shell.h"
#include "shell/SystemDesktop.h"
#include "viewer/ClippingMask.h"
#include "viewer/Comparison.h"
#include "viewer/ImageLoader.h"
#include "viewer/PhotoImages.h"
#include "viewer/ThumbnailDiskCache.h"
#include "viewer/ThumbnailLoader.h"

#include <QFileInfo>

#include <cstring>

namespace quorl
{

namespace
{

// What the user hears when the settings file cannot take the changes: final when they are lost with the run.
void tellSettingsNotSaved(Shell &shell, const QString &file, int errorCode, bool final)
{
    // The path is shortened with tildePath, and the cause comes from the C library's text for
    // errorCode. Example: ENOSPC gives "… could not be written (No space left on device)."
    const QString cause = Places::tildePath(file) + QStringLiteral(" could not be written (")
        + QString::fromLocal8Bit(std::strerror(errorCode)) + QStringLiteral(").");
    // final picks the second sentence: changes lost, or changes kept for a later save.
    shell.alert(QStringLiteral("Couldn’t save settings"),
        cause
            + (final ? QStringLiteral(" The changes made since they were last saved are lost.")
                     : QStringLiteral(" Your changes are kept, and Quorl saves them as soon as it can.")));
}

} // namespace

// The volume monitor is stored as given and may be null; volumes() supplies the shared one then.
AppContext::AppContext(Defaults &defaults, Shell &shell, Options options)
    : m_defaults(defaults)
    , m_shell(shell)
    , m_lanes(std::make_unique<Lanes>(options.looks))
    , m_desktop(options.desktop ? std::move(options.desktop) : std::make_shared<SystemDesktop>())
    , m_cloudClient(std::make_shared<CloudClient>())
    , m_volumes(options.volumes)
    // The tray icon keeps Quorl running while its setting is on and the desktop has a tray to show it in.
    , m_windows(std::make_unique<AppWindows>([this] {
        // Evaluated each time it is called, not once. It reads m_importSettings at that moment and
        // returns false while that member is null.
        return m_importSettings && m_importSettings->menuBar() && m_shell.desktopHasTray();
    }))
    , m_activity(std::make_unique<Activity>(*m_desktop, *m_windows, JobClock(std::move(options.jobClock))))
    , m_updateChecker(std::make_unique<UpdateChecker>(defaults, UpdateChecker::buildConfig(), *m_desktop))
    , m_imageLoader(
          options.decoder ? std::make_unique<ImageLoader>(std::move(options.decoder)) : std::make_unique<ImageLoader>())
    , m_diskCache(std::make_unique<ThumbnailDiskCache>(options.cacheFolder, defaults))
    , m_thumbnails(std::make_unique<ThumbnailLoader>(*m_imageLoader, *m_diskCache, *m_lanes))
    , m_clippingMask(std::make_unique<ClippingMask>(*m_lanes,
          [](const QString &path, int maxPixel) {
              // The mask decodes through the static ImageLoader::decode with an empty third
              // argument, independently of the m_imageLoader instance.
              return ImageLoader::decode(path, maxPixel, {});
          }))
    , m_folderTree(std::make_unique<FolderTree>(m_lanes->looks()))
    , m_placeNames(std::make_unique<PlaceNames>(std::make_unique<OfflinePlaceGeocoder>(*m_lanes)))
    , m_sendStore(std::make_unique<SendStore>(defaults))
    , m_connections(std::make_unique<Connections>(*m_lanes))
    , m_sound(std::make_unique<Sound>(std::move(options.beep)))
    , m_browser(std::make_unique<Browser>(defaults,
          *m_sound,
          *m_windows,
          options.captureDates ? std::move(options.captureDates)
                               : Browser::CaptureDateReader(&MetadataReader::captureDate),
          m_lanes.get()))
    , m_editors(std::make_unique<EditorStore>(defaults, shell, *m_sound, *m_desktop, m_browser.get()))
    , m_importSettings(std::make_unique<ImportSettings>(defaults))
    , m_importState(std::make_unique<ImportState>())
    , m_importPlanner(std::make_unique<ImportPlanner>(*m_importState, *m_importSettings, volumes(), shell, *m_lanes))
    , m_importRunner(std::make_unique<ImportRunner>(*m_importState,
          *m_importPlanner,
          *m_importSettings,
          *m_lanes,
          *m_activity,
          *m_folderTree,
          shell,
          *m_desktop,
          *m_sound))
    , m_images(std::make_unique<PhotoImages>(*m_browser, *m_imageLoader, *m_thumbnails))
    , m_comparison(std::make_unique<Comparison>(*m_browser, *m_sound))
    , m_loader(std::make_unique<FolderLoader>(*m_browser, *m_lanes, m_cloudClient, *m_images))
    , m_opener(std::make_unique<FolderOpener>(*m_browser, *m_loader, m_lanes->looks(), shell))
    , m_favorites(std::make_unique<Favorites>(*m_browser, shell))
    , m_navigation(std::make_unique<Navigation>(*m_browser, *m_comparison, *m_opener))
    , m_culling(std::make_unique<Culling>(*m_browser, *m_lanes, *m_sound))
    , m_cloud(
          std::make_unique<CloudWatch>(*m_browser, *m_lanes, *m_cloudClient, *m_loader, *m_images, shell, *m_desktop))
    , m_folderActions(std::make_unique<FolderActions>(
          *m_browser, *m_lanes, *m_loader, *m_images, shell, *m_folderTree, *m_sound, volumes()))
    , m_fileActions(
          std::make_unique<PhotoFileActions>(*m_browser, *m_lanes, *m_loader, *m_images, shell, m_desktop, *m_sound))
    , m_rotation(std::make_unique<Rotation>(*m_browser, *m_lanes, *m_images, *m_sound))
    , m_clipboard(std::make_unique<PhotoClipboard>(*m_browser, *m_sound, *m_lanes))
    , m_drops(std::make_unique<Drops>(*m_browser, *m_lanes, *m_loader, *m_opener, *m_folderTree, *m_sound))
    , m_transferState(std::make_unique<TransferState>(*m_browser, *m_sendStore, *m_activity, shell))
    , m_transfers(std::make_unique<Transfers>(*m_browser, *m_lanes, *m_transferState, *m_loader, *m_sound))
{
    // An import shows its photos: the open folder reloads when the import added to it, and "Open in Quorl"
    // opens the folder the photos went to.
    QObject::connect(m_importRunner.get(),
        &ImportRunner::photoFoldersChanged,
        m_browser.get(),
        [this](const QString &photoFolder, const QStringList &changed) {
            // With no folder open there is nothing to reload.
            const QString open = m_browser->folder();
            if (open.isEmpty())
                return;
            // Compared in standardized form, the same form the runner's photoFolder and changed
            // paths are matched against. A reload happens when the open folder is the destination
            // or one of the changed folders.
            const QString standardized = FolderTree::standardizedPath(open);
            if (standardized == photoFolder || changed.contains(standardized))
                m_loader->reload();
        });
    QObject::connect(
        m_importRunner.get(), &ImportRunner::openFolderRequested, m_browser.get(), [this](const QString &folder) {
            // Goes to the imported folder first, then shows it as a grid.
            m_opener->goTo(folder);
            m_browser->setMode(ViewMode::grid);
        });
    // Photos dropped on a folder go there as any copy or move does, once the drop's look found the folder.
    QObject::connect(m_drops.get(),
        &Drops::folderDropLooked,
        m_transfers.get(),
        [this](const QStringList &files, const QString &folder, bool move) {
            // Forwarded so a drop goes through the same path as any copy or move.
            m_transfers->dropOnFolder(files, folder, move);
        });
    // A setting the user changed is never lost in silence.
    QObject::connect(&m_defaults, &Defaults::writeFailed, m_browser.get(), [this](int errorCode, bool final) {
        // The file path is read when the failure arrives, not when the connection is made.
        tellSettingsNotSaved(m_shell, m_defaults.filePath(), errorCode, final);
    });
    // Runs only once every service and connection above exists.
    m_opener->startUp(options.picturesFolder, options.items);
}

// The thumbnail loader stops first because it was built on both the image loader and the disk
// cache.
AppContext::~AppContext()
{
    // Workers hand results back to objects of this context: they finish before anything here goes.
    m_thumbnails->stop();
    m_imageLoader->stop();
    m_diskCache->stop();
}

QString AppContext::picturesFolder()
{
    return Places::pictures();
}

VolumeMonitor &AppContext::volumes() const
{
    // Returns the injected monitor when one was given, else the process-wide shared one. The
    // import planner and folder actions take this reference during construction.
    return m_volumes ? *m_volumes : VolumeMonitor::shared();
}

} // namespace quorl
