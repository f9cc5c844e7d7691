#pragma once

#include <QByteArray>
#include <QImage>

#include <functional>
#include <optional>

namespace quorl::JpegThumbnail
{

// The largest size a small JPEG thumbnail is made for on this path; larger images go through libvips,
// whose threaded resampling serves them better.
constexpr int kMaxPixel = 512;

// A JPEG file's thumbnail straight from libjpeg, in the file's own orientation and colours: the decoder
// scales by the smallest of its DCT factors (1/8 to 8/8) whose image still covers maxPixel on the longer
// side, and the result is reduced to fit a maxPixel square (never enlarged). None for a file that is not
// a regular file, whose colours need a conversion it does not make (CMYK, YCCK), for damage that stops
// the decoder, and when cancelled answers true (asked between rows); the caller then decodes by other
// means or gives up.
std::optional<QImage> decode(const QByteArray &nativePath, int maxPixel, const std::function<bool()> &cancelled = {});

} // namespace quorl::JpegThumbnail
