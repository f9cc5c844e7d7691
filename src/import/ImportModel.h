#pragma once

#include "import/MediaFile.h"
#include "platform/FileMatch.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace quorl
{

class Activity;
class FolderTree;
class ImportSettings;
class Shell;
class JobProgress;
class VolumeMonitor;

// Where an import takes its files from: a mounted camera card or a folder the user chose.
struct ImportSource {
    QString url; // the volume's root for a card, the chosen folder otherwise; also the identity
    QString name; // the volume's or folder's name: the "{CARD}" token and the source lane's title
    bool isCard = false; // only cards are searched by their camera folders and ejected

    bool operator==(const ImportSource &) const = default;
};

// One planned destination: the source file, the library folder it goes to and its path below that folder.
struct ImportItem {
    MediaFile file;
    QString root; // the video folder for a video, else the photo folder
    QString relative; // from the patterns, numbered when the path was taken
    // Skipping is on and the same file (FileMatch::sameFile) already lies at the pattern path or at one of
    // its numbered names before the first free one, which relative then names: not copied.
    bool alreadyImported = false;

    bool operator==(const ImportItem &) const = default;
};

// What became of one import backup location in a run.
struct BackupResult {
    QString name; // the location's title
    bool connected = false; // false: its folder was missing when the import started
    int copied = 0;
    int alreadyThere = 0;
    int failed = 0;
    bool isDestination = false; // not connected for this run: its folder is the library folder itself

    bool operator==(const BackupResult &) const = default;
};

// The result of one import run.
struct ImportSummary {
    int photos = 0; // copied into the library
    int videos = 0;
    int skipped = 0; // already imported
    int failed = 0;
    QStringList failures; // the first 20: the file's name, ": " and why
    qint64 bytes = 0; // of the copied files
    QSet<QString> photoFolders; // folders that received photos
    QSet<QString> videoFolders;
    QList<BackupResult> backups; // connected locations in list order, then the unconnected ones
    bool cancelled = false;
    bool ejected = false;
    std::optional<QString> ejectError;
    double seconds = 0; // start to complete summary, backups and eject included
};

// The import engine behind the import window, its summary and the tray menu: camera cards, the selected
// source, its scan and plan, and the import run. Published state is read and written on the main thread.
class ImportModel : public QObject
{
    Q_OBJECT
public:
    enum class Phase { idle, scanning, ready, importing, done };
    Q_ENUM(Phase)

    // One verified copy: the final file (possibly numbered), or why it failed, or the same file already at
    // the destination or one of its numbered names when skipping was asked.
    struct CopyResult {
        enum class Kind { copied, failed, alreadyThere } kind = Kind::failed;
        QString url; // copied: the final file
        QString message; // failed: why

        bool operator==(const CopyResult &) const = default;
    };

    // Unmounts and powers off the volume mounted at the path; none on success, else the system's text.
    // Runs on a worker.
    using Ejector = std::function<std::optional<QString>(const QString &mountPoint)>;
    // A library copy as safeCopy() makes it; runs on the import worker.
    using Copier = std::function<CopyResult(const QString &source, const QString &destination, bool skipIfPresent)>;

    ImportModel(ImportSettings &settings,
        VolumeMonitor &volumes,
        Activity &activity,
        FolderTree &folders,
        Shell &shell,
        QObject *parent = nullptr);

    // A volume holding a folder "DCIM", "PRIVATE/M4ROOT", "AVCHD" or "PRIVATE/AVCHD" is a camera card.
    static bool isCard(const QString &volume);

    // Mounted volumes that are camera cards, in the order of the mount table.
    const QList<ImportSource> &cards() const { return m_cards; }

    const std::optional<ImportSource> &source() const { return m_source; }

    Phase phase() const { return m_phase; }

    // Files whose names and sizes match a library file but whose times do not are being compared byte by
    // byte in the background; the plan counts them as new until the answer comes and the plan is made
    // again. An import does not start meanwhile. Changes are announced by planChanged().
    bool checking() const { return m_checking; }

    // The scan result, sorted by date, then path.
    const QList<MediaFile> &files() const { return m_files; }

    // One item per file, in the same order.
    const QList<ImportItem> &plan() const { return m_plan; }

    // Counts of the plan, computed at every read.
    QList<ImportItem> newItems() const;
    int newPhotoCount() const;
    int newVideoCount() const;
    int alreadyCount() const;
    qint64 newBytes() const;

    // The size of whatever is at the path, not following a link; none when nothing is there.
    static std::optional<qint64> fileSize(const QString &path);

    // The running import's job; null otherwise.
    JobProgress *job() const { return m_job; }

    // The result of the last import, shown until another source is selected or importMore().
    const std::optional<ImportSummary> &summary() const { return m_summary; }

    // The folder to open after an import: the one folder that received photos, else their common folder,
    // else the folder of the plan's first photo.
    std::optional<QString> importedPhotoFolder() const;

    // The deepest folder holding all the paths; none for an empty list or when only "/" is shared.
    static std::optional<QString> commonFolder(const QStringList &paths);

    // Copies source to destination through the hidden temporary "." + name + ".quorl-import" beside it,
    // flushed to the disk and checked for its size before it takes its name (never replacing anything). A
    // taken destination gives the first free "name N.ext"; with skipIfPresent the copy is skipped instead
    // when the destination or a numbered name before that one holds the same file (FileMatch::sameFile,
    // which reads both files only when their times differ). A leftover temporary of an interrupted copy is
    // removed first. Any thread.
    static CopyResult safeCopy(const QString &source, const QString &destination, bool skipIfPresent);

    // Files found so far by the running scan, in steps of 40, then all of them.
    int scannedCount() const { return m_scannedCount; }

    // Lists the mounted camera cards, then follows mounts and unmounts for the rest of the run; later calls
    // do nothing.
    void startWatching();

    // Lists the cards again in the background (the volumes are never touched on the main thread); cards
    // changes only when the list differs.
    void refreshCards();

    // Makes the source current and scans it; refused while importing.
    void select(const ImportSource &source);

    // Drops the source and everything scanned or planned from it; a running scan's result is dropped.
    void clearSource();

    // After an import: clears the summary and scans the same source again.
    void importMore();

    // Asks for a folder (Shell::chooseFolder) and makes it the source; refused while importing, and nothing
    // when the user cancels.
    void chooseFolder();

    // Scans the current source in the background; without a source it does nothing.
    void scan();

    // Starts the import of the ready plan: the new items are copied into the library while every item then
    // in the library is backed up to each active, connected backup location. Nothing without work to do.
    void startImport();

    // Ejects the card source now (the summary's button); beeps when that fails.
    void ejectNow();

    // Opens the imported photos in the browser, else the first video folder in the file manager.
    void openInQuorl();

    // Shows the folders that received files in the file manager.
    void showInFileManager();

    // Replaces the udisks2 eject (tests).
    void setEjector(Ejector ejector) { m_ejector = std::move(ejector); }

    // Wraps the library copies of a run (tests that stop a run at a given file).
    void setCopier(Copier copier) { m_copier = std::move(copier); }

    // Builds the plan from files and the current settings; a plan shown while a planning setting changes is
    // made again. Main thread: it reads the attributes of the library's entries, never their bytes; pairs
    // that need their bytes compared go to a worker (checking()), whose answers plan again.
    void replan();

Q_SIGNALS:
    // An import put photos into photoFolder and these folders inside it (standardized paths).
    void photoFoldersChanged(const QString &photoFolder, const QStringList &folders);
    // "Open in Quorl": the folder the imported photos went to should open in the main window's grid.
    void openFolderRequested(const QString &folder);
    void cardsChanged();
    void sourceChanged();
    void phaseChanged();
    void filesChanged();
    void planChanged();
    void scannedCountChanged();
    void jobChanged();
    void summaryChanged();

private:
    // A card file and a library file of one name and size whose times differ.
    struct ByteCheck {
        QString source;
        QString destination;
        FileMatch::Stamp sourceStamp;
        FileMatch::Stamp destinationStamp;
        QString key() const;
    };

    void checkBytes(const QList<ByteCheck> &checks);
    void setChecking(bool checking);
    void setPhase(Phase phase);
    void setFiles(QList<MediaFile> files);
    void setPlan(QList<ImportItem> plan);
    void setScannedCount(int count);
    void probeCards(std::function<void()> then);
    void volumeMounted(const QString &volume);
    void volumeUnmounted(const QString &volume);
    void setSummary(std::optional<ImportSummary> summary);
    void finish(const ImportSummary &summary, JobProgress *job);

    ImportSettings &m_settings;
    VolumeMonitor &m_volumes;
    Activity &m_activity;
    FolderTree &m_folders;
    Shell &m_shell;
    QList<ImportSource> m_cards;
    std::optional<ImportSource> m_source;
    Phase m_phase = Phase::idle;
    QList<MediaFile> m_files;
    QList<ImportItem> m_plan;
    int m_scannedCount = 0;
    JobProgress *m_job = nullptr;
    std::optional<ImportSummary> m_summary;
    Ejector m_ejector;
    Copier m_copier;
    QUuid m_scanToken = QUuid::createUuid();
    QUuid m_checkToken = QUuid::createUuid();
    bool m_checking = false;
    QHash<QString, bool> m_byteChecks; // ByteCheck::key() → same bytes, for the files of this scan
    bool m_watching = false;
};

} // namespace quorl
