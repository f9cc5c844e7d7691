#pragma once

// The General tab of the Settings window: appearance, accent and tint, culling and keyboard switches,
// RAW+JPEG pairing, the thumbnail cache (its limit, size and Clear), the update check, and which photo
// types open in Quorl by default. Every control writes its setting at once.

#include "chrome/Prefs.h"

#include <QWidget>

#include <memory>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

namespace quorl
{

class Browser;
class Lanes;
class FolderLoader;
class Defaults;
class Desktop;
class SettingsRow;
class ThumbnailDiskCache;
class UpdateChecker;

class GeneralSettingsPage : public QWidget
{
    Q_OBJECT
public:
    // The cache limit's choices as the picker reads them: "256 MB" … "3 GB".
    static QString limitText(int megabytes);
    // The thumbnail cache row's explanation: "Calculating…" until measured.
    static QString cacheSizeText(std::optional<qint64> bytes);
    // The default-viewer line: "None yet", "All photo types", or the two lists.
    static QString viewerStatusText(const Prefs::ViewerStatus &status);
    // The outcome of making Quorl the default.
    static QString makeDefaultText(const Prefs::MakeDefaultResult &result);

    GeneralSettingsPage(Defaults &defaults,
        Browser &browser,
        FolderLoader &loader,
        UpdateChecker &updates,
        ThumbnailDiskCache &cache,
        std::shared_ptr<Desktop> desktop,
        const Lanes &lanes,
        QWidget *parent = nullptr);

    // Measures the thumbnail cache off the main thread; the old figure stays until the new one arrives.
    void refreshCacheSize();
    // Asks again which photo types open in Quorl (off the main thread).
    void refreshViewerStatus();
    // Makes Quorl the default for every photo type it declares, one after the other, off the main thread.
    void makeDefault();

    std::optional<qint64> cacheSize() const { return m_cacheSize; }

Q_SIGNALS:
    // After a measurement of the cache, the default-viewer status or a make-default attempt arrived.
    void cacheSizeMeasured();
    void viewerStatusRead();
    void madeDefault();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *leftColumn();
    QWidget *rightColumn();
    QWidget *accentSwatches();
    void settingChanged(const QString &key);
    void syncFromSettings();
    void showCacheSize();
    void showViewerStatus();
    void showUpdates();

    Defaults &m_defaults;
    Browser &m_browser;
    FolderLoader &m_loader;
    UpdateChecker &m_updates;
    ThumbnailDiskCache &m_cache;
    // Shared with the workers that ask it, which may outlast the page.
    std::shared_ptr<Desktop> m_desktop;
    const Lanes &m_lanes;

    QButtonGroup *m_appearance = nullptr;
    QCheckBox *m_systemAccent = nullptr;
    SettingsRow *m_colorRow = nullptr;
    QList<QPushButton *> m_swatches;
    QSlider *m_tint = nullptr;
    SettingsRow *m_tintSidebarRow = nullptr;
    SettingsRow *m_tintPhotosRow = nullptr;
    QCheckBox *m_tintSidebar = nullptr;
    QCheckBox *m_tintPhotos = nullptr;
    QCheckBox *m_autoAdvance = nullptr;
    QCheckBox *m_reviewProgress = nullptr;
    QCheckBox *m_escQuits = nullptr;
    QCheckBox *m_pairRawJpeg = nullptr;
    QComboBox *m_cacheLimit = nullptr;
    SettingsRow *m_cacheRow = nullptr;
    QPushButton *m_clear = nullptr;
    QCheckBox *m_checkUpdates = nullptr;
    SettingsRow *m_versionRow = nullptr;
    QPushButton *m_checkNow = nullptr;
    QLabel *m_viewerLine = nullptr;
    SettingsRow *m_defaultRow = nullptr;
    QPushButton *m_makeDefault = nullptr;

    std::optional<qint64> m_cacheSize;
    Prefs::ViewerStatus m_viewerStatus;
    // Quorl went to the back while the page was shown: the file manager may have changed a default since.
    bool m_leftWhileShown = false;
    QString m_defaultStatus;
    bool m_syncing = false;
};

} // namespace quorl
