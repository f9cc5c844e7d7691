#pragma once

#include <QString>

namespace quorl::ByteCount
{

// A file size the way file managers show it: decimal units (1 KB = 1000 bytes), "Zero KB", "1 byte",
// "532 bytes", whole kilobytes ("12 KB"), one decimal for megabytes ("2.4 MB"), two from gigabytes up
// ("1.25 GB"), trailing zeros dropped ("3 MB"); numbers in the user's locale. Negative sizes read as 0.
QString fileText(qint64 bytes);

} // namespace quorl::ByteCount
