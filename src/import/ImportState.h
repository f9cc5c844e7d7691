#pragma once

// The import's published state, what the import window, its summary and the tray menu read: the camera
// cards, the selected source, its scan and plan, the running import's job and the last summary. It is read
// and written on the main thread only; the planner (cards, source, scan, plan) and the runner (the import
// and what follows it) change it through the setters, which announce a real change only.

#include "import/ImportTypes.h"

#include <QList>
#include <QObject>

#include <optional>

namespace quorl
{

class JobProgress;

class ImportState : public QObject
{
    Q_OBJECT
public:
    enum class Phase { idle, scanning, ready, importing, done };
    Q_ENUM(Phase)

    explicit ImportState(QObject *parent = nullptr);

    // Mounted volumes that are camera cards, in the order of the mount table.
    const QList<ImportSource> &cards() const { return m_cards; }

    void setCards(QList<ImportSource> cards);

    const std::optional<ImportSource> &source() const { return m_source; }

    void setSource(std::optional<ImportSource> source);

    Phase phase() const { return m_phase; }

    void setPhase(Phase phase);

    // Files whose names and sizes match a library file but whose times do not are being compared byte by
    // byte in the background; the plan counts them as new until the answer comes and the plan is made
    // again. An import does not start meanwhile. Changes are announced by planChanged().
    bool checking() const { return m_checking; }

    void setChecking(bool checking);

    // The scan result, sorted by date, then path.
    const QList<MediaFile> &files() const { return m_files; }

    void setFiles(QList<MediaFile> files);

    // One item per file, in the same order.
    const QList<ImportItem> &plan() const { return m_plan; }

    void setPlan(QList<ImportItem> plan);

    // What the scan found and the plan cannot take, with the reason, in the order met: the window counts it
    // and an import lists each as a file it could not copy. Changes are announced by planChanged().
    const QList<NotImportable> &notImportable() const { return m_notImportable; }

    void setNotImportable(QList<NotImportable> entries);

    // Counts of the plan, computed at every read.
    QList<ImportItem> newItems() const;
    int newPhotoCount() const;
    int newVideoCount() const;
    int alreadyCount() const;
    qint64 newBytes() const;

    // Files found so far by the running scan, in steps of 40, then all of them.
    int scannedCount() const { return m_scannedCount; }

    void setScannedCount(int count);

    // The running import's job; null otherwise.
    JobProgress *job() const { return m_job; }

    void setJob(JobProgress *job);

    // The result of the last import, shown until another source is selected or the user imports more.
    const std::optional<ImportSummary> &summary() const { return m_summary; }

    // Announced on every assignment of a summary, also of an equal one (an eject from the summary
    // re-assigns it), and never from none to none.
    void setSummary(std::optional<ImportSummary> summary);

    // The folder to open after an import: the one folder that received photos, else their common folder,
    // else the folder of the plan's first photo.
    std::optional<QString> importedPhotoFolder() const;

Q_SIGNALS:
    void cardsChanged();
    void sourceChanged();
    void phaseChanged();
    void filesChanged();
    void planChanged();
    void scannedCountChanged();
    void jobChanged();
    void summaryChanged();

private:
    QList<ImportSource> m_cards;
    std::optional<ImportSource> m_source;
    Phase m_phase = Phase::idle;
    bool m_checking = false;
    QList<MediaFile> m_files;
    QList<ImportItem> m_plan;
    QList<NotImportable> m_notImportable;
    int m_scannedCount = 0;
    JobProgress *m_job = nullptr;
    std::optional<ImportSummary> m_summary;
};

} // namespace quorl
