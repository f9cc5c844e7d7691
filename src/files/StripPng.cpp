#include "files/StripPng.h"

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

void appendChunk(QByteArray &png, const char *type, const QByteArray &data, uLong dataCrc)
{
    png += bigEndian(quint32(data.size()));
    png += type;
    png += data;
    // The chunk's CRC covers its type and data; the data's own CRC was taken beside its compression.
    const uLong typeCrc = crc32(0, reinterpret_cast<const Bytef *>(type), 4);
    png += bigEndian(quint32(crc32_combine(typeCrc, dataCrc, z_off_t(data.size()))));
}

void appendChunk(QByteArray &png, const char *type, const QByteArray &data)
{
    appendChunk(png, type, data, crc32(0, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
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
    for (int first = 0; first < m_height; first += stripRows) {
        Strip strip;
        strip.first = first;
        strip.end = std::min(m_height, first + stripRows);
        m_strips.push_back(strip);
    }
}

bool StripPng::encode(int index, const Row &row)
{
    Strip &strip = m_strips[size_t(index)];
    // A piece of one deflate stream: ended on a byte boundary and not final, unless it is the last.
    const bool last = index + 1 == strips();
    const int rowBytes = m_width * m_channels;
    z_stream z{};
    // Matches of the byte before only: the strategy meant for filtered image rows, a third cheaper than
    // the fastest level's searches, and about as small.
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK)
        return false;
    const int count = strip.end - strip.first;
    strip.deflated.resize(qsizetype(deflateBound(&z, uLong(count) * uLong(rowBytes + 1))) + 64);
    z.next_out = reinterpret_cast<Bytef *>(strip.deflated.data());
    z.avail_out = uInt(strip.deflated.size());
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
    strip.deflated.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    strip.crc = crc32(0, reinterpret_cast<const Bytef *>(strip.deflated.constData()), uInt(strip.deflated.size()));
    strip.ok = ok;
    return ok;
}

QByteArray StripPng::finish() const
{
    if (m_strips.empty())
        return {};
    qsizetype size = 6;
    for (const Strip &strip : m_strips) {
        if (!strip.ok)
            return {};
        size += strip.deflated.size();
    }
    QByteArray idat;
    idat.reserve(size);
    idat += char(0x78); // deflate, 32 KB window, fastest level
    idat += char(0x01);
    uLong adler = 1;
    uLong crc = crc32(0, reinterpret_cast<const Bytef *>(idat.constData()), 2);
    for (const Strip &strip : m_strips) {
        idat += strip.deflated;
        adler = adler32_combine(adler, strip.adler, z_off_t(strip.rawSize));
        crc = crc32_combine(crc, strip.crc, z_off_t(strip.deflated.size()));
    }
    const QByteArray trailer = bigEndian(quint32(adler));
    idat += trailer;
    crc = crc32(crc, reinterpret_cast<const Bytef *>(trailer.constData()), 4);

    QByteArray header = bigEndian(quint32(m_width)) + bigEndian(quint32(m_height));
    header += char(8); // bits per sample
    header += char(m_channels == 4 ? 6 : 2); // RGBA or RGB
    header += QByteArray(3, '\0'); // deflate, adaptive filtering, no interlace
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png.reserve(idat.size() + 64);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", idat, crc);
    appendChunk(png, "IEND", {});
    return png;
}

} // namespace quorl
