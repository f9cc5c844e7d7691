#pragma once

// The photos of a list that a set names, or all the others, in the list's order. A folder's photo names are the
// folder list's own strings wherever they go (a load names each table's photo with the list's string, a click or
// a key picks photos from the list), so they are found by their shared text first, a look that hashes no name;
// only when some name of the set is not found that way is each name of the list looked up.

#include <QSet>
#include <QString>
#include <QStringList>

#include <unordered_set>

namespace quorl::SharedNames
{

namespace detail
{

inline std::unordered_set<const QChar *> texts(const QSet<QString> &set)
{
    std::unordered_set<const QChar *> texts;
    texts.reserve(size_t(set.size()));
    for (const QString &name : set)
        texts.insert(name.constData());
    return texts;
}

} // namespace detail

// The entries of list that set holds, in the list's order.
inline QStringList among(const QStringList &list, const QSet<QString> &set)
{
    const std::unordered_set<const QChar *> texts = detail::texts(set);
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

// list without the entries set holds, in the list's order.
inline QStringList without(QStringList list, const QSet<QString> &set)
{
    const std::unordered_set<const QChar *> texts = detail::texts(set);
    QStringList kept = list;
    const qsizetype removed = kept.removeIf([&texts](const QString &name) {
        return texts.contains(name.constData());
    });
    if (removed == set.size())
        return kept;
    list.removeIf([&set](const QString &name) {
        return set.contains(name);
    });
    return list;
}

} // namespace quorl::SharedNames
