#pragma once

#include <QByteArray>

#include <cstddef>

namespace quorl::LargeMemory
{

// A large buffer that is filled once and soon freed (a decoded photo, an encoded copy of it) costs one
// page fault per 4 KB page on first use. Under a hypervisor each fault can cost ten microseconds, so a
// 24 MP photo's 72 MB takes a fifth of a second to touch, more than decoding it. Backed by huge pages,
// the same buffer takes one fault per 2 MB.

// Asks for huge pages under the whole 2 MB pages inside [data, data + size), before they are first
// written. Where the system offers none the memory stays as it is.
void adviseHugePages(void *data, std::size_t size);

// size bytes, uninitialised, advised as above.
QByteArray uninitialisedBytes(qsizetype size);

} // namespace quorl::LargeMemory
