#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <list>
#include <optional>
#include <vector>

namespace quorl
{

// A thread-safe memory cache of images by text key, bounded by a total cost: the least recently used
// entries go first once the total is above the limit. An entry costlier than the whole limit is still
// kept (alone), so that a caller never loses the image it just paid to decode; it goes with the next
// insertion. Used with the image's byte size as cost for decoded photos and with cost 1 for a count
// limit on thumbnails.
class MemoryCache
{
public:
    explicit MemoryCache(qint64 costLimit);
    MemoryCache(const MemoryCache &) = delete;
    MemoryCache &operator=(const MemoryCache &) = delete;

    std::optional<QImage> object(const QString &key); // a hit counts as a use
    bool contains(const QString &key) const; // no use is counted
    void insert(const QString &key, const QImage &image, qint64 cost);

    // A work that makes an image for the cache takes a mark before it reads the file, and inserts with
    // it: when the key was removed (or the cache cleared) after the mark, the file changed while the
    // work read its older bytes, and the image is refused, so that a removal is never undone by a
    // result already on its way. False when refused.
    quint64 mark() const;
    bool insert(const QString &key, const QImage &image, qint64 cost, quint64 since);
    void remove(const QString &key);
    // Removes every entry whose key matches, at the cost of one pass over the entries however many keys
    // went (thousands of photos leaving at once); every insertion marked before is refused, as after clear().
    void removeWhere(const std::function<bool(const QString &key)> &matches);
    // The same for a caller that decides from every key at once: chosen() is given the keys, most recently used
    // first, and answers true at each one that goes.
    void removeChosen(const std::function<std::vector<bool>(const QStringList &keys)> &chosen);
    void clear();

    qint64 costLimit() const { return m_costLimit; }

    qint64 totalCost() const;
    int count() const;

    // The bytes a decoded image holds, the cost the image loader charges for it.
    static qint64 byteCost(const QImage &image) { return qint64(image.bytesPerLine()) * image.height(); }

private:
    struct Entry {
        QString key;
        QImage image;
        qint64 cost;
    };

    void evictAbove(qint64 limit, const Entry *keep);
    void insertLocked(const QString &key, const QImage &image, qint64 cost);
    void noteRemovalLocked(const QString &key);

    const qint64 m_costLimit;
    mutable QMutex m_lock;
    std::list<Entry> m_entries; // most recently used first
    QHash<QString, std::list<Entry>::iterator> m_index;
    qint64 m_totalCost = 0;
    // Explicit removals by key, numbered; a removal of any key before m_removalFloor is no longer
    // listed (the list stays small) and refuses every insertion marked before it.
    quint64 m_removals = 0;
    quint64 m_removalFloor = 0;
    QHash<QString, quint64> m_removedAt;
};

} // namespace quorl
