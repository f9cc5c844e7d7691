/*
 * Formats a byte count as a short decimal-unit size string, stepping from KB up to PB and trimming
 * trailing fractional zeros.
 */
#include "platform/ByteCount.h"

#include <QLocale>

#include <array>
#include <cmath>

namespace quorl::ByteCount
{

QString fileText(qint64 bytes)
{
    if (bytes <= 0)
        return QStringLiteral("Zero KB");
    if (bytes == 1)
        return QStringLiteral("1 byte");
    if (bytes < 1000)
        return QStringLiteral("%1 bytes").arg(bytes);

    struct Unit {
        const char *name;
        int decimals;
    };

    static constexpr std::array<Unit, 5> units{{{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}}};
    double value = double(bytes) / 1000.0;
    size_t unit = 0;
    // A value that rounds up to 1000 of one unit is shown as 1 of the next ("1 MB", not "1,000 KB").
    while (unit + 1 < units.size()) {
        const double scale = std::pow(10.0, units[unit].decimals);
        // Units step up only when the rounded value reaches 1000: 999,500 bytes is 999.5 KB, which
        // rounds to 1000 at zero decimals, so it becomes 0.9995 MB; that rounds to 1.0, and the
        // loop stops.
        if (std::round(value * scale) / scale < 1000.0)
            break;
        value /= 1000.0;
        ++unit;
    }
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString number = locale.toString(value, 'f', units[unit].decimals);
    if (units[unit].decimals > 0) {
        // Trailing zeros go: "3 MB", "1.5 GB".
        const QString point = locale.decimalPoint();
        // Only zeros after the point are chopped, so "10" keeps its zero while "1.0" becomes "1."
        // and then "1".
        while (number.endsWith(locale.zeroDigit()) && number.contains(point))
            number.chop(1);
        if (number.endsWith(point))
            number.chop(point.size());
    }
    return number + QLatin1Char(' ') + QLatin1String(units[unit].name);
}

} // namespace quorl::ByteCount
