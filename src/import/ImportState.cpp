/*
 * Holds the import's published values and announces each change through a signal. Every setter
 * compares the new value with the stored one and returns without a signal when they are equal,
 * except setSummary, which only skips none to none. The checking flag, the plan and the
 * not-importable list share planChanged(), so a listener of that signal should reread all three.
 * The plan's counts and the folder to open are read off the stored plan and summary.
 */
#include "import/ImportState.h"

#include "import/ImportWork.h"

#include <QFileInfo>

#include <algorithm>

namespace quorl
{

ImportState::ImportState(QObject *parent)
    : QObject(parent)
{
}

void ImportState::setCards(QList<ImportSource> cards)
{
    // Compares the whole list element by element, so reassigning the same cards in the same order
    // emits nothing, while a reorder does emit.
    if (cards == m_cards)
        return;
    m_cards = std::move(cards);
    Q_EMIT cardsChanged();
}

void ImportState::setSource(std::optional<ImportSource> source)
{
    if (source == m_source)
        return;
    m_source = std::move(source);
    Q_EMIT sourceChanged();
}

void ImportState::setPhase(Phase phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
}

void ImportState::setChecking(bool checking)
{
    if (checking == m_checking)
        return;
    m_checking = checking;
    Q_EMIT planChanged();
}

void ImportState::setFiles(QList<MediaFile> files)
{
    if (files == m_files)
        return;
    m_files = std::move(files);
    Q_EMIT filesChanged();
}

void ImportState::setPlan(QList<ImportItem> plan)
{
    if (plan == m_plan)
        return;
    m_plan = std::move(plan);
    Q_EMIT planChanged();
}

void ImportState::setNotImportable(QList<NotImportable> entries)
{
    if (entries == m_notImportable)
        return;
    m_notImportable = std::move(entries);
    Q_EMIT planChanged();
}

QList<ImportItem> ImportState::newItems() const
{
    QList<ImportItem> items;
    for (const ImportItem &item : m_plan) {
        // Keeps the plan's order, so the first new item is the earliest by date among those to
        // copy.
        if (!item.alreadyImported)
            items.append(item);
    }
    return items;
}

int ImportState::newPhotoCount() const
{
    // Example: a plan of five items with two already imported, two new photos and one new video
    // gives newPhotoCount 2, newVideoCount 1 and alreadyCount 2.
    return int(std::count_if(m_plan.begin(), m_plan.end(), [](const ImportItem &item) {
        return !item.alreadyImported && item.file.kind == MediaKind::photo;
    }));
}

int ImportState::newVideoCount() const
{
    return int(std::count_if(m_plan.begin(), m_plan.end(), [](const ImportItem &item) {
        return !item.alreadyImported && item.file.kind == MediaKind::video;
    }));
}

int ImportState::alreadyCount() const
{
    return int(std::count_if(m_plan.begin(), m_plan.end(), [](const ImportItem &item) {
        return item.alreadyImported;
    }));
}

qint64 ImportState::newBytes() const
{
    // Summed in qint64 from each new item's file size; already imported items add nothing, so an
    // all-skipped plan gives 0.
    qint64 bytes = 0;
    for (const ImportItem &item : m_plan) {
        if (!item.alreadyImported)
            bytes += item.file.size;
    }
    return bytes;
}

void ImportState::setScannedCount(int count)
{
    if (count == m_scannedCount)
        return;
    m_scannedCount = count;
    Q_EMIT scannedCountChanged();
}

void ImportState::setJob(JobProgress *job)
{
    // Compares pointers only and never takes ownership; the caller must reset it to null before
    // the job object goes away.
    if (job == m_job)
        return;
    m_job = job;
    Q_EMIT jobChanged();
}

void ImportState::setSummary(std::optional<ImportSummary> summary)
{
    if (!summary && !m_summary)
        return;
    m_summary = std::move(summary);
    Q_EMIT summaryChanged();
}

std::optional<QString> ImportState::importedPhotoFolder() const
{
    if (!m_summary)
        return std::nullopt;
    // A single receiving folder is returned as it stands, without going through commonFolder.
    if (m_summary->photoFolders.size() == 1)
        return *m_summary->photoFolders.begin();
    // commonFolder gives none for an empty set or when the folders share nothing below "/". For
    // example, ".../Pictures/2026/a" and ".../Pictures/2026/b" give ".../Pictures/2026".
    if (const auto common =
            ImportWork::commonFolder(QStringList(m_summary->photoFolders.begin(), m_summary->photoFolders.end())))
        return common;
    // Reached when no photo was copied, for example when all were already imported. It takes the
    // folder of the plan's first photo, whether copied or not, built from its root and relative
    // path.
    for (const ImportItem &item : m_plan) {
        if (item.file.kind == MediaKind::photo)
            return QFileInfo(item.root + QLatin1Char('/') + item.relative).absolutePath();
    }
    return std::nullopt;
}

} // namespace quorl
