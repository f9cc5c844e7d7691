/*
 * Keeps a mutex-guarded least-recently-used cache of QImages bounded by a summed cost. m_entries
 * runs from most to least recent, m_index points each key at its list node, and m_totalCost is the
 * sum of the entries' costs. m_removals counts removals: a caller takes mark() before slow work
 * and passes it to the four-argument insert, which refuses the result if that key was removed
 * since, or if a clean-up raised m_removalFloor above the mark. m_removedAt holds each listed
 * key's latest removal count.
 */
#include "viewer/MemoryCache.h"

namespace quorl
{

namespace
{

// Removals are rare (a turned or downloaded photo); this many between two clean-ups is plenty.
constexpr qsizetype kRemovalsListed = 4096;

} // namespace

MemoryCache::MemoryCache(qint64 costLimit)
    : m_costLimit(costLimit)
{
}

std::optional<QImage> MemoryCache::object(const QString &key)
{
    QMutexLocker lock(&m_lock);
    const auto found = m_index.constFind(key);
    if (found == m_index.constEnd())
        return std::nullopt;
    // splice moves the node to the front without invalidating the iterators m_index holds, which
    // makes this hit the most recent entry.
    m_entries.splice(m_entries.begin(), m_entries, found.value());
    return m_entries.front().image;
}

bool MemoryCache::contains(const QString &key) const
{
    QMutexLocker lock(&m_lock);
    return m_index.contains(key);
}

void MemoryCache::insert(const QString &key, const QImage &image, qint64 cost)
{
    QMutexLocker lock(&m_lock);
    insertLocked(key, image, cost);
}

quint64 MemoryCache::mark() const
{
    QMutexLocker lock(&m_lock);
    return m_removals;
}

bool MemoryCache::insert(const QString &key, const QImage &image, qint64 cost, quint64 since)
{
    QMutexLocker lock(&m_lock);
    // Example: with a mark of 5 and the key removed at 7, the insert is refused; a key removed at
    // 5 or never (value 0) passes; a floor of 6 refuses a mark of 5 for every key.
    if (since < m_removalFloor || m_removedAt.value(key, 0) > since)
        return false;
    insertLocked(key, image, cost);
    return true;
}

void MemoryCache::insertLocked(const QString &key, const QImage &image, qint64 cost)
{
    const auto found = m_index.find(key);
    // Replacing a key takes its old cost out first, so the total stays the sum of the entries
    // present.
    if (found != m_index.end()) {
        m_totalCost -= found.value()->cost;
        m_entries.erase(found.value());
        m_index.erase(found);
    }
    m_entries.push_front(Entry{key, image, qMax<qint64>(0, cost)});
    m_index.insert(key, m_entries.begin());
    m_totalCost += m_entries.front().cost;
    // Evicting stops at the new entry. Example: with limit 100 and entries [30, 60], inserting 50
    // drops 60 and leaves a total of 80; an entry above the limit on its own stays alone.
    evictAbove(m_costLimit, &m_entries.front());
}

void MemoryCache::remove(const QString &key)
{
    QMutexLocker lock(&m_lock);
    // The removal is noted even for an absent key, so work marked earlier for it is refused.
    noteRemovalLocked(key);
    const auto found = m_index.find(key);
    if (found == m_index.end())
        return;
    m_totalCost -= found.value()->cost;
    m_entries.erase(found.value());
    m_index.erase(found);
}

void MemoryCache::removeWhere(const std::function<bool(const QString &key)> &matches)
{
    removeChosen([&matches](const QStringList &keys) {
        std::vector<bool> going(size_t(keys.size()));
        for (qsizetype i = 0; i < keys.size(); ++i)
            going[size_t(i)] = matches(keys.at(i));
        return going;
    });
}

void MemoryCache::removeChosen(const std::function<std::vector<bool>(const QStringList &keys)> &chosen)
{
    QMutexLocker lock(&m_lock);
    QStringList keys;
    keys.reserve(qsizetype(m_entries.size()));
    for (const Entry &entry : m_entries)
        keys.append(entry.key);
    // chosen runs under the lock and answers in the order of keys, most recent first; keys past
    // the end of its answer stay.
    const std::vector<bool> going = chosen(keys);
    // Listing each key would take the list past its bound at once: the floor refuses the works on their way.
    m_removedAt.clear();
    m_removalFloor = ++m_removals;
    size_t at = 0;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++at) {
        if (at >= going.size() || !going[at]) {
            ++it;
            continue;
        }
        m_totalCost -= it->cost;
        m_index.remove(it->key);
        it = m_entries.erase(it);
    }
}

void MemoryCache::clear()
{
    QMutexLocker lock(&m_lock);
    m_removedAt.clear();
    m_removalFloor = ++m_removals;
    m_entries.clear();
    m_index.clear();
    m_totalCost = 0;
}

void MemoryCache::noteRemovalLocked(const QString &key)
{
    ++m_removals;
    // Example: the 4096th listed removal clears the list and moves the floor up to the current
    // count.
    if (m_removedAt.size() >= kRemovalsListed) {
        // Forget the old removals by key; a work marked before now is refused whatever its key.
        m_removedAt.clear();
        m_removalFloor = m_removals;
    }
    m_removedAt.insert(key, m_removals);
}

qint64 MemoryCache::totalCost() const
{
    QMutexLocker lock(&m_lock);
    return m_totalCost;
}

int MemoryCache::count() const
{
    QMutexLocker lock(&m_lock);
    return int(m_index.size());
}

void MemoryCache::evictAbove(qint64 limit, const Entry *keep)
{
    while (m_totalCost > limit && !m_entries.empty()) {
        Entry &last = m_entries.back();
        if (&last == keep)
            break;
        m_totalCost -= last.cost;
        m_index.remove(last.key);
        m_entries.pop_back();
    }
}

} // namespace quorl
