#pragma once

#include <QCollatorSortKey>
#include <QString>

namespace quorl::NameOrder
{

// The file manager's order of names: case-insensitive, digits compared as numbers ("IMG_9" before
// "IMG_10"), by the current locale. Safe from any thread. Returns <0, 0 or >0.
int compare(QStringView a, QStringView b);

inline bool less(QStringView a, QStringView b)
{
    return compare(a, b) < 0;
}

// A key for sorting many names: sortKey(a).compare(sortKey(b)) orders as compare(a, b) does, and each
// comparison is a byte comparison instead of a collation. Worth it from a few hundred names on.
QCollatorSortKey sortKey(const QString &name);

} // namespace quorl::NameOrder
