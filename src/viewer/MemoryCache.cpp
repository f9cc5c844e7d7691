#include "viewer/MemoryCache.h"

namespace quorl
{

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
    const auto found = m_index.find(key);
    if (found != m_index.end()) {
        m_totalCost -= found.value()->cost;
        m_entries.erase(found.value());
        m_index.erase(found);
    }
    m_entries.push_front(Entry{key, image, qMax<qint64>(0, cost)});
    m_index.insert(key, m_entries.begin());
    m_totalCost += m_entries.front().cost;
    evictAbove(m_costLimit, &m_entries.front());
}

void MemoryCache::remove(const QString &key)
{
    QMutexLocker lock(&m_lock);
    const auto found = m_index.find(key);
    if (found == m_index.end())
        return;
    m_totalCost -= found.value()->cost;
    m_entries.erase(found.value());
    m_index.erase(found);
}

void MemoryCache::clear()
{
    QMutexLocker lock(&m_lock);
    m_entries.clear();
    m_index.clear();
    m_totalCost = 0;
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
