/*
 * Rounds a buffer inward to whole 2 MB pages and asks the kernel to back that span with huge
 * pages; uninitialisedBytes does this for a fresh QByteArray.
 */
#include "platform/LargeMemory.h"

#include <cstdint>

#include <sys/mman.h>

namespace quorl::LargeMemory
{

namespace
{

constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;

} // namespace

void adviseHugePages(void *data, std::size_t size)
{
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    // Start rounded up, end rounded down: a buffer from 1 MB spanning 5 MB advises 2 MB to 6 MB
    // only.
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (begin + size) & ~(kHugePage - 1);
    if (data && end > first)
        madvise(reinterpret_cast<void *>(first), end - first, MADV_HUGEPAGE);
}

QByteArray uninitialisedBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    adviseHugePages(bytes.data(), std::size_t(bytes.size()));
    return bytes;
}

} // namespace quorl::LargeMemory
