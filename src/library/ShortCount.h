#pragma once

#include <QString>

namespace quorl
{

// A photo count as a folder row shows it: "999", "1.2k", "12k". Below 1000 (negative counts too) the plain
// number; up to 9999 thousands with one decimal; from 10000 on whole thousands.
QString shortCount(qint64 count);

} // namespace quorl
