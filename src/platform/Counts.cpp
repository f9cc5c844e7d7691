/*
 * Formats counts for display with the default QLocale's digit grouping; of() appends the singular
 * noun only when the count is exactly one.
 */
#include "platform/Counts.h"

#include <QLocale>

namespace quorl::Counts
{

QString number(qint64 count)
{
    return QLocale().toString(count);
}

QString of(qint64 count, QStringView one, QStringView many)
{
    QString text = number(count);
    text += QLatin1Char(' ');
    text += count == 1 ? one : many;
    return text;
}

} // namespace quorl::Counts
