#pragma once

#include "import/MediaFile.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace quorl
{

class ImportSettings;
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
    // A file of the same size already lies at the un-numbered pattern path and skipping is on: not copied.
    bool alreadyImported = false;

    bool operator==(const ImportItem &) const = default;
};

// The import engine behind the import window, its summary and the tray menu: camera cards, the selected
// source, its scan and plan, and the import run. Published state is read and written on the main thread.
class ImportModel : public QObject
{
    Q_OBJECT
public:
    enum class Phase { idle, scanning, ready, importing, done };
    Q_ENUM(Phase)

    ImportModel(ImportSettings &settings, VolumeMonitor &volumes, QObject *parent = nullptr);

    // On the shared settings and the system's volumes; made on first use and never released.
    static ImportModel &shared();

    // A volume holding a folder "DCIM", "PRIVATE/M4ROOT", "AVCHD" or "PRIVATE/AVCHD" is a camera card.
    static bool isCard(const QString &volume);

    // Mounted volumes that are camera cards, in the order of the mount table.
    const QList<ImportSource> &cards() const { return m_cards; }

    const std::optional<ImportSource> &source() const { return m_source; }

    Phase phase() const { return m_phase; }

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

    // The path with " n" before its last extension: "2024/IMG_1.jpg" and 2 give "2024/IMG_1 2.jpg", "notes"
    // and 3 give "notes 3". Pure; any thread.
    static QString numbered(const QString &path, int n);

    // The size of whatever is at the path, not following a link; none when nothing is there.
    static std::optional<qint64> fileSize(const QString &path);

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

    // Scans the current source in the background; without a source it does nothing.
    void scan();

    // Builds the plan from files and the current settings; a plan shown while a planning setting changes is
    // made again. Main thread: it reads the library folder's entries, one lstat per file.
    void replan();

Q_SIGNALS:
    void cardsChanged();
    void sourceChanged();
    void phaseChanged();
    void filesChanged();
    void planChanged();
    void scannedCountChanged();

private:
    void setPhase(Phase phase);
    void setFiles(QList<MediaFile> files);
    void setPlan(QList<ImportItem> plan);
    void setScannedCount(int count);
    void probeCards(std::function<void()> then);
    void volumeMounted(const QString &volume);
    void volumeUnmounted(const QString &volume);

    ImportSettings &m_settings;
    VolumeMonitor &m_volumes;
    QList<ImportSource> m_cards;
    std::optional<ImportSource> m_source;
    Phase m_phase = Phase::idle;
    QList<MediaFile> m_files;
    QList<ImportItem> m_plan;
    int m_scannedCount = 0;
    QUuid m_scanToken = QUuid::createUuid();
    bool m_watching = false;
};

} // namespace quorl
