#pragma once

// The one place that holds LibRaw objects for the image layer. Include only from src/platform/*.cpp.

#include <libraw/libraw.h>

#include <memory>

namespace quorl
{

// One LibRaw decoder (the thread-safe libraw_r build). Each decode makes its own and never shares it
// between threads: the object carries the whole state of one file. It is large, so it lives on the heap.
// Data-error and memory-error callbacks are off: they print to stderr, and a damaged file is simply
// reported by the return codes.
inline std::unique_ptr<LibRaw> makeLibRaw()
{
    return std::make_unique<LibRaw>(LIBRAW_OPIONS_NO_MEMERR_CALLBACK | LIBRAW_OPIONS_NO_DATAERR_CALLBACK);
}

// An image or thumbnail that LibRaw made in memory; released with LibRaw's own function.
struct LibRawImageDeleter {
    void operator()(libraw_processed_image_t *image) const { LibRaw::dcraw_clear_mem(image); }
};

using LibRawImage = std::unique_ptr<libraw_processed_image_t, LibRawImageDeleter>;

} // namespace quorl
