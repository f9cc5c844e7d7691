#pragma once

// The application's long-lived state and services, made once and wired by their constructors: main()
// builds one for the app, every test builds its own on a settings file and caches of its own. Only the
// composition root (app/Application, app/Scenes) and the command table's installation see it whole: they
// hand each window and view the few services it uses. It outlives every window; its workers are drained when it goes.

#include "viewer/AsyncImage.h"
#include "viewer/CancelFlag.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quorl
{

class Activity;
class AppWindows;
class Browser;
class CloudClient;
class ClippingMask;
class CloudWatch;
class Comparison;
class Connections;
class Culling;
class Defaults;
class Desktop;
class DiskLooks;
class Drops;
class EditorStore;
class Favorites;
class FolderActions;
class FolderLoader;
class FolderOpener;
class FolderTree;
class ImageLoader;
class ImportPlanner;
class ImportRunner;
class ImportSettings;
class ImportState;
class Lanes;
class Navigation;
class PhotoClipboard;
class PhotoFileActions;
class PhotoImages;
class PlaceNames;
class Rotation;
class SendStore;
class Shell;
class Sound;
class ThumbnailDiskCache;
class ThumbnailLoader;
class TransferState;
class Transfers;
class UpdateChecker;
class VolumeMonitor;

class AppContext
{
public:
    struct Options {
        // The disk cache of thumbnails lives in its Thumbnails folder; the app's is the XDG cache folder.
        QString cacheFolder;
        // Answers the folder favourites are seeded with on a first start; none (or an empty answer): none.
        std::function<QString()> picturesFolder;
        // Reads a photo's capture date on a worker; none: the photo's metadata (MetadataReader).
        std::function<std::optional<QDateTime>(const QString &photo)> captureDates;
        // The watch of mounted volumes the import's card watch follows; none: the system's
        // (VolumeMonitor::shared()).
        VolumeMonitor *volumes = nullptr;
        // Decodes photos for the image loader, on its workers; none: ImageLoader::decode.
        std::function<ImageResult(const QString &path, int maxPixel, const CancelToken &cancel)> decoder;
        // The desktop's programs, services and clock; none: the system's (SystemDesktop).
        std::shared_ptr<Desktop> desktop;
        // The clock of the jobs' progress; none: the steady clock.
        std::function<std::chrono::steady_clock::time_point()> jobClock;
        // Plays the refusal beep; none: silent, the beeps are only counted.
        std::function<void()> beep;
        // What the launch asked to open (the file manager's items); opened before the last folder.
        QStringList items;
        // The looks at disks that may sleep, which outlive the context; none: the lanes' own. A test sets their
        // limit and hold before the start looks at anything.
        DiskLooks *looks = nullptr;
    };

    // Runs the browser's start-up: favourites seeded with the Pictures folder, then, once looked at, one of
    // the launch's items, else the last folder, else the first favourite that is a folder opens.
    AppContext(Defaults &defaults, Shell &shell, Options options);
    ~AppContext();
    AppContext(const AppContext &) = delete;
    AppContext &operator=(const AppContext &) = delete;

    // The user's Pictures folder, as the desktop names it; what the app's start-up seeds favourites with.
    static QString picturesFolder();

    Defaults &defaults() const { return m_defaults; }

    // The work off the UI thread, by lane: the services' one way to a worker and back.
    Lanes &lanes() const { return *m_lanes; }

    // The windows and the user, as the services and commands ask them.
    Shell &shell() const { return m_shell; }

    // The desktop outside Quorl's windows; shared with the workers that ask it, which may outlast a window.
    Desktop &desktop() const { return *m_desktop; }

    const std::shared_ptr<Desktop> &sharedDesktop() const { return m_desktop; }

    // The sync clients of cloud storage, as the downloads and the freeing of space ask them.
    CloudClient &cloudClient() const { return *m_cloudClient; }

    // This context's windows: the main and full-screen windows, the opener of scenes, regular or tray-only.
    AppWindows &windows() const { return *m_windows; }

    Browser &browser() const { return *m_browser; }

    // Stores, loaders and caches shared by the subsystems.
    Activity &activity() const { return *m_activity; }

    // The beep the services and views refuse with, and its count.
    Sound &sound() const { return *m_sound; }

    UpdateChecker &updateChecker() const { return *m_updateChecker; }

    ImageLoader &imageLoader() const { return *m_imageLoader; }

    ThumbnailDiskCache &diskCache() const { return *m_diskCache; }

    ThumbnailLoader &thumbnails() const { return *m_thumbnails; }

    ClippingMask &clippingMask() const { return *m_clippingMask; }

    FolderTree &folderTree() const { return *m_folderTree; }

    PlaceNames &placeNames() const { return *m_placeNames; }

    SendStore &sendStore() const { return *m_sendStore; }

    // Whether the destination and backup folders are there, as the views show it.
    Connections &connections() const { return *m_connections; }

    EditorStore &editors() const { return *m_editors; }

    ImportSettings &importSettings() const { return *m_importSettings; }

    ImportState &importState() const { return *m_importState; }

    ImportPlanner &importPlanner() const { return *m_importPlanner; }

    ImportRunner &importRunner() const { return *m_importRunner; }

    VolumeMonitor &volumes() const;

    // The browser's services, by subsystem.
    PhotoImages &images() const { return *m_images; }

    Comparison &comparison() const { return *m_comparison; }

    FolderLoader &loader() const { return *m_loader; }

    FolderOpener &opener() const { return *m_opener; }

    Favorites &favorites() const { return *m_favorites; }

    Navigation &navigation() const { return *m_navigation; }

    Culling &culling() const { return *m_culling; }

    CloudWatch &cloud() const { return *m_cloud; }

    FolderActions &folderActions() const { return *m_folderActions; }

    PhotoFileActions &fileActions() const { return *m_fileActions; }

    Rotation &rotation() const { return *m_rotation; }

    PhotoClipboard &clipboard() const { return *m_clipboard; }

    Drops &drops() const { return *m_drops; }

    TransferState &transferState() const { return *m_transferState; }

    Transfers &transfers() const { return *m_transfers; }

private:
    Defaults &m_defaults;
    Shell &m_shell;
    std::unique_ptr<Lanes> m_lanes;
    std::shared_ptr<Desktop> m_desktop;
    std::shared_ptr<CloudClient> m_cloudClient;
    VolumeMonitor *m_volumes;
    std::unique_ptr<AppWindows> m_windows;
    std::unique_ptr<Activity> m_activity;
    std::unique_ptr<UpdateChecker> m_updateChecker;
    std::unique_ptr<ImageLoader> m_imageLoader;
    std::unique_ptr<ThumbnailDiskCache> m_diskCache;
    std::unique_ptr<ThumbnailLoader> m_thumbnails;
    std::unique_ptr<ClippingMask> m_clippingMask;
    std::unique_ptr<FolderTree> m_folderTree;
    std::unique_ptr<PlaceNames> m_placeNames;
    std::unique_ptr<SendStore> m_sendStore;
    std::unique_ptr<Connections> m_connections;
    std::unique_ptr<Sound> m_sound;
    std::unique_ptr<Browser> m_browser;
    std::unique_ptr<EditorStore> m_editors;
    std::unique_ptr<ImportSettings> m_importSettings;
    std::unique_ptr<ImportState> m_importState;
    std::unique_ptr<ImportPlanner> m_importPlanner;
    std::unique_ptr<ImportRunner> m_importRunner;
    std::unique_ptr<PhotoImages> m_images;
    std::unique_ptr<Comparison> m_comparison;
    std::unique_ptr<FolderLoader> m_loader;
    std::unique_ptr<FolderOpener> m_opener;
    std::unique_ptr<Favorites> m_favorites;
    std::unique_ptr<Navigation> m_navigation;
    std::unique_ptr<Culling> m_culling;
    std::unique_ptr<CloudWatch> m_cloud;
    std::unique_ptr<FolderActions> m_folderActions;
    std::unique_ptr<PhotoFileActions> m_fileActions;
    std::unique_ptr<Rotation> m_rotation;
    std::unique_ptr<PhotoClipboard> m_clipboard;
    std::unique_ptr<Drops> m_drops;
    std::unique_ptr<TransferState> m_transferState;
    std::unique_ptr<Transfers> m_transfers;
};

} // namespace quorl
