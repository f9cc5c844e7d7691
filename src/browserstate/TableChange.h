#pragma once

// A change of many photos' values in one of the browser's tables (flags, ratings): which photos, and what
// each takes. Given by functions of the index, so that a key on a whole folder (one value for all) and an
// undo (each photo its own) both hand their lists over as they are, without a list per photo.

#include <QString>

#include <functional>

namespace quorl
{

template <typename Value> struct TableChange {
    qsizetype count = 0;
    std::function<const QString &(qsizetype)> photo;
    std::function<Value(qsizetype)> value; // the empty value (no flag, no rating) removes the photo's entry
};

} // namespace quorl
