#pragma once

// The photos of a list that a set names, or all the others, in the list's order, and where a part of a list in the
// list's order stands in it. A folder's photo names are the folder list's own strings wherever they go (a load
// names each table's photo with the list's string, a click or a key picks photos from the list), so they are
// found by their shared text first, a look that hashes no name; only when some name of the set is not found that
// way is each name of the list looked up.

#include <QSet>
#include <QString>
#include <QStringList>

#include <numeric>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace quorl::SharedNames
{

namespace detail
{

// Where each name's text lies, for telling the list's own strings by address: a flat table probed by the address
// alone, with no node per name. A set of tens of thousands of addresses in hashed nodes, looked up for each of a
// hundred thousand list entries, cost the window milliseconds in the lookups' misses alone.
class Texts
{
public:
    template <typename Names> explicit Texts(const Names &names)
    {
        size_t room = 16;
        while (room < size_t(names.size()) * 2)
            room *= 2;
        m_slots.assign(room, nullptr);
        m_mask = room - 1;
        for (const QString &name : names) {
            if (const void *text = name.constData(); !contains(text)) {
                m_slots[slotOf(text)] = text;
                ++m_count;
            }
        }
    }

    bool contains(const void *text) const { return m_slots[slotOf(text)] == text; }

    // How many distinct texts: two names that share one count once.
    qsizetype count() const { return m_count; }

private:
    // The first free slot or the one holding text, from where its address's bits point.
    size_t slotOf(const void *text) const
    {
        auto bits = reinterpret_cast<quintptr>(text);
        size_t at = size_t((bits >> 4) * 0x9E3779B97F4A7C15ull >> 20) & m_mask;
        while (m_slots[at] && m_slots[at] != text)
            at = (at + 1) & m_mask;
        return at;
    }

    std::vector<const void *> m_slots;
    size_t m_mask = 0;
    qsizetype m_count = 0;
};

inline bool same(const QString &a, const QString &b)
{
    return a.constData() == b.constData() && a.size() == b.size();
}

} // namespace detail

// Names looked up by their text, each hashed by its last characters only: the paths of a folder differ there,
// and hashing every character of thousands of long paths is what held the window. Refers to the names' own
// strings, which must outlive it.
class TextSet
{
public:
    // Names: a list of QString or of QStringView.
    template <typename Names> explicit TextSet(const Names &names)
    {
        m_names.reserve(size_t(names.size()));
        for (const auto &name : names)
            m_names.insert(QStringView(name));
    }

    bool contains(QStringView name) const { return m_names.contains(name); }

private:
    struct EndHash {
        size_t operator()(QStringView name) const noexcept
        {
            const QStringView end = name.right(24);
            return std::hash<std::u16string_view>()(std::u16string_view(end.utf16(), size_t(end.size())))
                ^ size_t(name.size());
        }
    };

    std::unordered_set<QStringView, EndHash> m_names;
};

// Where the entries of part stand in whole, when part is whole's entries in whole's order (each the same
// string), else nothing: one walk over both, comparing where the texts lie, no name hashed.
inline std::optional<std::vector<qsizetype>> placesInOrder(const QStringList &part, const QStringList &whole)
{
    if (part.isSharedWith(whole)) {
        std::vector<qsizetype> places(size_t(whole.size()));
        std::iota(places.begin(), places.end(), qsizetype(0));
        return places;
    }
    if (part.size() > whole.size())
        return std::nullopt;
    std::vector<qsizetype> places;
    places.reserve(size_t(part.size()));
    qsizetype at = 0;
    for (const QString &name : part) {
        while (at < whole.size() && !detail::same(whole.at(at), name))
            ++at;
        if (at == whole.size())
            return std::nullopt;
        places.push_back(at++);
    }
    return places;
}

// Where name stands in list, or -1: found where its text lies first, and only then by comparing texts.
inline qsizetype indexOf(const QStringList &list, const QString &name)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (detail::same(list.at(i), name))
            return i;
    }
    return list.indexOf(name);
}

// Which entries of list the names name: true at each.
inline std::vector<bool> marks(const QStringList &list, const QStringList &names)
{
    std::vector<bool> marked(size_t(list.size()), false);
    const detail::Texts texts(names);
    qsizetype found = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (texts.contains(list.at(i).constData())) {
            marked[size_t(i)] = true;
            ++found;
        }
    }
    if (found == names.size())
        return marked;
    const TextSet set(names);
    for (qsizetype i = 0; i < list.size(); ++i)
        marked[size_t(i)] = set.contains(list.at(i));
    return marked;
}

// The entries of list that set holds, in the list's order.
inline QStringList among(const QStringList &list, const QSet<QString> &set)
{
    const detail::Texts texts(set);
    QStringList found;
    for (const QString &name : list) {
        if (texts.contains(name.constData()))
            found.append(name);
    }
    if (found.size() == set.size())
        return found;
    found.clear();
    for (const QString &name : list) {
        if (set.contains(name))
            found.append(name);
    }
    return found;
}

// list without the entries names holds (each name once), in the list's order.
inline QStringList without(QStringList list, const QStringList &names)
{
    const detail::Texts texts(names);
    QStringList kept = list;
    const qsizetype removed = kept.removeIf([&texts](const QString &name) {
        return texts.contains(name.constData());
    });
    if (removed == names.size())
        return kept;
    const TextSet set(names);
    list.removeIf([&set](const QString &name) {
        return set.contains(name);
    });
    return list;
}

} // namespace quorl::SharedNames
