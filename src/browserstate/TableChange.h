#pragma once

// A change of many photos' values in one of the browser's tables (flags, ratings): which photos, and what
// each takes. Given by functions of the index, so that a key on a whole folder (one value for all) and an
// undo (each photo its own) both hand their lists over as they are, without a list per photo.

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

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
// read on any thread, copies sharing what they build.
template <typename Value> struct TableBefore {
    QHash<QString, Value> table;
    QList<std::shared_ptr<const TableChange<Value>>> earlier; // oldest first

    // The value the photo had. A look into the table, unless earlier changes were still shown: then the whole
    // table is built once, by whichever thread asks first (the writes' worker, nearly always).
    Value value(const QString &photo) const { return (earlier.isEmpty() ? table : resolved()).value(photo, Value{}); }

    // The whole table.
    QHash<QString, Value> resolved() const
    {
        if (earlier.isEmpty())
            return table;
        const QMutexLocker lock(&m_built->mutex);
        if (!m_built->values) {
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
            m_built->values = std::move(values);
        }
        return *m_built->values;
    }

private:
    struct Built {
        QMutex mutex;
        std::optional<QHash<QString, Value>> values;
    };

    std::shared_ptr<Built> m_built = std::make_shared<Built>();
};

} // namespace quorl
