#include "files/StripPng.h"

#include "platform/LargeMemory.h"

#include <QtEndian>

#include <algorithm>

#include <zlib.h>

namespace quorl
{

namespace
{

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

void appendChunk(QByteArray &png, const char *type, const QByteArray &data)
{
    png += bigEndian(quint32(data.size()));
    png += type;
    png += data;
    const uLong typeCrc = crc32(0, reinterpret_cast<const Bytef *>(type), 4);
    png += bigEndian(quint32(crc32(typeCrc, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size()))));
}

// Compression settings of every strip: matches of the byte before only, the strategy meant for filtered
// image rows, a third cheaper than the fastest level's searches, and about as small.
int startDeflate(z_stream &z)
{
    return deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_RLE);
}

} // namespace

StripPng::StripPng(int width, int height, int channels, int stripRows)
    : m_width(std::max(0, width))
    , m_height(std::max(0, height))
    , m_channels(channels == 4 ? 4 : 3)
{
    if (m_width == 0 || m_height == 0)
        return;
    stripRows = std::max(1, stripRows);
    z_stream z{};
    if (startDeflate(z) != Z_OK)
        return;
    const uLong rowBytes = uLong(m_width) * uLong(m_channels) + 1;
    qsizetype offset = 0;
    for (int first = 0; first < m_height; first += stripRows) {
        Strip strip;
        strip.first = first;
        strip.end = std::min(m_height, first + stripRows);
        strip.offset = offset;
        // The bound leaves out the marker that ends a strip on a byte boundary.
        strip.room = qsizetype(deflateBound(&z, uLong(strip.end - first) * rowBytes)) + 64;
        offset += strip.room;
        m_strips.push_back(strip);
    }
    deflateEnd(&z);
    m_deflated = LargeMemory::uninitialisedBytes(offset);
    m_out = reinterpret_cast<unsigned char *>(m_deflated.data());
}

bool StripPng::encode(int index, const Row &row)
{
    Strip &strip = m_strips[size_t(index)];
    // A piece of one deflate stream: ended on a byte boundary and not final, unless it is the last.
    const bool last = index + 1 == strips();
    const int rowBytes = m_width * m_channels;
    z_stream z{};
    if (startDeflate(z) != Z_OK)
        return false;
    const int count = strip.end - strip.first;
    z.next_out = m_out + strip.offset;
    z.avail_out = uInt(strip.room);
    std::vector<Bytef> filtered(size_t(rowBytes) + 1);
    // Two scratch rows, so that the row above stays valid while the next is gathered.
    std::vector<unsigned char> scratch(size_t(rowBytes) * 2);
    int turn = 0;
    const unsigned char *above =
        strip.first > 0 ? row(strip.first - 1, scratch.data() + size_t(rowBytes) * size_t(turn++)) : nullptr;
    bool ok = true;
    for (int y = strip.first; y < strip.end && ok; ++y) {
        const unsigned char *current = row(y, scratch.data() + size_t(rowBytes) * size_t(turn++ % 2));
        // The first row of the picture has none above it and goes unfiltered; every other one as "up".
        if (!above) {
            filtered[0] = 0;
            std::copy(current, current + rowBytes, filtered.begin() + 1);
        } else {
            filtered[0] = 2;
            for (int i = 0; i < rowBytes; ++i)
                filtered[size_t(i) + 1] = Bytef(current[i] - above[i]);
        }
        above = current;
        strip.adler = adler32(strip.adler, filtered.data(), uInt(filtered.size()));
        z.next_in = filtered.data();
        z.avail_in = uInt(filtered.size());
        const bool final = last && y + 1 == strip.end;
        ok = deflate(&z, final ? Z_FINISH : (y + 1 == strip.end ? Z_SYNC_FLUSH : Z_NO_FLUSH)) != Z_STREAM_ERROR
            && z.avail_in == 0;
    }
    strip.rawSize = qint64(count) * (rowBytes + 1);
    strip.size = qsizetype(z.total_out);
    deflateEnd(&z);
    strip.crc = crc32(0, m_out + strip.offset, uInt(strip.size));
    strip.ok = ok;
    return ok;
}

QByteArray StripPng::finish() const
{
    if (m_strips.empty() || !m_out)
        return {};
    qsizetype deflated = 0;
    for (const Strip &strip : m_strips) {
        if (!strip.ok)
            return {};
        deflated += strip.size;
    }
    QByteArray header = bigEndian(quint32(m_width)) + bigEndian(quint32(m_height));
    header += char(8); // bits per sample
    header += char(m_channels == 4 ? 6 : 2); // RGBA or RGB
    header += QByteArray(3, '\0'); // deflate, adaptive filtering, no interlace
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);

    // The image data chunk is written in place: a photo's is tens of megabytes.
    const char zlibHeader[] = {char(0x78), char(0x01)}; // deflate, 32 KB window, fastest level
    const qsizetype idatSize = 2 + deflated + 4;
    const qsizetype start = png.size();
    QByteArray whole = LargeMemory::uninitialisedBytes(start + 8 + idatSize + 4 + 12);
    auto *out = reinterpret_cast<unsigned char *>(whole.data());
    std::copy_n(png.constData(), start, out);
    out += start;
    qToBigEndian(quint32(idatSize), out);
    std::copy_n("IDAT", 4, out + 4);
    uLong crc = crc32(0, out + 4, 4);
    out += 8;
    std::copy_n(zlibHeader, 2, out);
    crc = crc32(crc, out, 2);
    out += 2;
    uLong adler = 1;
    for (const Strip &strip : m_strips) {
        out = std::copy_n(m_out + strip.offset, strip.size, out);
        adler = adler32_combine(adler, strip.adler, z_off_t(strip.rawSize));
        // The strip's CRC was taken beside its compression.
        crc = crc32_combine(crc, strip.crc, z_off_t(strip.size));
    }
    qToBigEndian(quint32(adler), out);
    crc = crc32(crc, out, 4);
    qToBigEndian(quint32(crc), out + 4);
    out += 8;
    QByteArray end;
    appendChunk(end, "IEND", {});
    std::copy_n(end.constData(), end.size(), out);
    return whole;
}

} // namespace quorl
