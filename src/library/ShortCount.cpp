#include "library/ShortCount.h"

namespace quorl
{

QString shortCount(qint64 count)
{
    if (count < 1000)
        return QString::number(count);
    // asprintf formats in the C locale: the decimal point is always ".".
    const double thousands = double(count) / 1000.0;
    return count < 10000 ? QString::asprintf("%.1fk", thousands) : QString::asprintf("%.0fk", thousands);
}

} // namespace quorl
