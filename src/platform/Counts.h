#pragma once

#include <QString>
#include <QStringView>

namespace quorl::Counts
{

// A count as the user's locale writes it, with its digit grouping: "10,000" in English, "10.000" in German,
// "10000" where the locale groups none (C).
QString number(qint64 count);

// A count and its noun, the singular for exactly one: "1 pick", "0 picks", "10,000 photos".
QString of(qint64 count, QStringView one, QStringView many);

} // namespace quorl::Counts
