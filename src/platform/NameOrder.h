#pragma once

#include <QString>

namespace quorl::NameOrder
{

// The file manager's order of names: case-insensitive, digits compared as numbers ("IMG_9" before
// "IMG_10"), by the current locale. Safe from any thread. Returns <0, 0 or >0.
int compare(const QString &a, const QString &b);

inline bool less(const QString &a, const QString &b)
{
    return compare(a, b) < 0;
}

} // namespace quorl::NameOrder
