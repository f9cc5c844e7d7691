#pragma once

// A change of many photos' values in one of the browser's tables (flags, ratings): which photos, and what
// each takes. Given by functions of the index, so that a key on a whole folder (one value for all) and an
// undo (each photo its own) both hand their lists over as they are, without a list per photo.

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace quorl
{

template <typename Value> struct TableChange {
    qsizetype count = 0;
    std::function<const QString &(qsizetype)> photo;
    std::function<Value(qsizetype)> value; // the empty value (no flag, no rating) removes the photo's entry
};

// What each photo had when a change was asked: the table the window showed then (for a change of a few photos,
// their entries of it), with the values of the changes asked before it that were still being shown (their files
// take those values first, in the order asked). Taken at the key without a look at more photos than it changes;
// read on any thread.
template <typename Value> struct TableBefore {
    QHash<QString, Value> table;
    QList<std::shared_ptr<const TableChange<Value>>> earlier; // oldest first

    // The whole table. Built once, off the window's thread, and only when earlier changes were still shown.
    QHash<QString, Value> resolved() const
    {
        QHash<QString, Value> values = table;
        for (const auto &change : earlier) {
            for (qsizetype i = 0; i < change->count; ++i) {
                const Value value = change->value(i);
                if (value == Value{})
                    values.remove(change->photo(i));
                else
                    values.insert(change->photo(i), value);
            }
        }
        return values;
    }
};

} // namespace quorl
