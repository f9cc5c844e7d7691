#pragma once

#include <QByteArray>

#include <functional>
#include <vector>

namespace quorl
{

// A PNG made for speed, in strips of rows that are filtered and compressed independently, so that they
// can be made on several threads and in any order (as a decoder hands the rows over, or from the bottom
// up for a photo stored upside down). Each row is filtered by its difference to the row above and
// compressed with run-length matches only; the pieces, ended on byte boundaries, are joined into one
// stream.
class StripPng
{
public:
    // channels: 3 (8-bit RGB) or 4 (RGBA). The rows are cut into strips of stripRows (the last may be
    // shorter); a picture with no pixels has no strips.
    StripPng(int width, int height, int channels, int stripRows);
    StripPng(const StripPng &) = delete;
    StripPng &operator=(const StripPng &) = delete;

    int width() const { return m_width; }

    int height() const { return m_height; }

    int strips() const { return int(m_strips.size()); }

    // The rows of a strip: first to end, not including end.
    int firstRow(int strip) const { return m_strips[size_t(strip)].first; }

    int endRow(int strip) const { return m_strips[size_t(strip)].end; }

    // Gives row y of the picture, width × channels bytes: either a pointer to it where it lies, or
    // scratch (that many bytes, the caller's to fill) filled with it. Valid until the next call.
    using Row = std::function<const unsigned char *(int y, unsigned char *scratch)>;

    // Filters and compresses the strip; row is asked for its rows and the one above the first. Strips
    // may be encoded on different threads at once and in any order, each once. False when compression
    // failed.
    bool encode(int strip, const Row &row);

    // The PNG, once every strip was encoded; empty if one is missing or failed.
    QByteArray finish() const;

private:
    struct Strip {
        int first = 0, end = 0;
        // Where the strip's compressed bytes go in m_deflated: room for the worst case, and what was used.
        qsizetype offset = 0, room = 0, size = 0;
        unsigned long adler = 1; // of the filtered rows
        unsigned long crc = 0; // of deflated
        long long rawSize = 0;
        bool ok = false;
    };

    int m_width, m_height, m_channels;
    std::vector<Strip> m_strips;
    // Every strip's compressed bytes, in one buffer made before the encoders start, so that none of
    // them allocates on its own.
    QByteArray m_deflated;
    unsigned char *m_out = nullptr;
};

} // namespace quorl
