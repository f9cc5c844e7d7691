#include "files/ImagePasteData.h"

#include "viewer/ImageLoader.h"

#include <QUrl>
#include <QtEndian>

#include <algorithm>
#include <thread>
#include <vector>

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

// One strip of rows, filtered and compressed as a piece of one deflate stream: ended on a byte boundary
// and not final (unless it is the last), so that the pieces joined in order form the stream.
struct Strip {
    int first = 0, end = 0;
    QByteArray deflated;
    uLong adler = 1; // of the filtered rows
    uLong crc = 0; // of deflated
    qint64 rawSize = 0;
    bool ok = false;
};

void compress(const QImage &rows, int previousRow, Strip &strip, bool last)
{
    const int rowBytes = rows.width() * (rows.depth() / 8);
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    const int count = strip.end - strip.first;
    strip.deflated.resize(qsizetype(deflateBound(&z, uLong(count) * uLong(rowBytes + 1))) + 64);
    z.next_out = reinterpret_cast<Bytef *>(strip.deflated.data());
    z.avail_out = uInt(strip.deflated.size());
    std::vector<Bytef> filtered(size_t(rowBytes) + 1);
    bool ok = true;
    for (int y = strip.first; y < strip.end && ok; ++y) {
        const uchar *row = rows.constScanLine(y - previousRow);
        // The first row of the image has none above it and goes unfiltered; every other one as "up".
        if (y == 0) {
            filtered[0] = 0;
            std::copy(row, row + rowBytes, filtered.begin() + 1);
        } else {
            const uchar *above = rows.constScanLine(y - 1 - previousRow);
            filtered[0] = 2;
            for (int i = 0; i < rowBytes; ++i)
                filtered[size_t(i) + 1] = Bytef(row[i] - above[i]);
        }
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
}

} // namespace

ImagePasteData::ImagePasteData(const QString &photo, const std::optional<QByteArray> &png)
    : m_photo(photo)
{
    setUrls({QUrl::fromLocalFile(photo)});
    if (png)
        setData(QStringLiteral("image/png"), *png);
}

std::optional<QByteArray> ImagePasteData::render(const QString &photo, const Decoder &decoder)
{
    const std::optional<QImage> image = decoder ? decoder(photo, kMaxPixel) : ImageLoader::decode(photo, kMaxPixel);
    if (!image || image->isNull())
        return std::nullopt;
    QByteArray png = fastPng(*image);
    if (png.isEmpty())
        return std::nullopt;
    return png;
}

QByteArray ImagePasteData::fastPng(const QImage &image, int threads)
{
    if (image.isNull())
        return {};
    const bool alpha = image.hasAlphaChannel();
    const QImage::Format format = alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888;
    const int height = image.height();
    if (threads <= 0)
        threads = int(std::max(1U, std::thread::hardware_concurrency()));
    // Strips of at least 64 rows, so that each compresses well and a small picture takes one thread.
    const int count = std::clamp(height / 64, 1, threads);
    std::vector<Strip> strips(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        strips[size_t(i)].first = int(qint64(height) * i / count);
        strips[size_t(i)].end = int(qint64(height) * (i + 1) / count);
    }
    const auto work = [&](int i) {
        Strip &strip = strips[size_t(i)];
        // The strip's rows in the file's pixel format, with the row above it for the filter.
        const int from = std::max(0, strip.first - 1);
        const QImage rows = image.copy(0, from, image.width(), strip.end - from).convertToFormat(format);
        if (!rows.isNull())
            compress(rows, from, strip, i + 1 == count);
    };
    std::vector<std::thread> workers;
    for (int i = 1; i < count; ++i)
        workers.emplace_back(work, i);
    work(0);
    for (std::thread &worker : workers)
        worker.join();

    QByteArray idat;
    qsizetype size = 6;
    for (const Strip &strip : strips) {
        if (!strip.ok)
            return {};
        size += strip.deflated.size();
    }
    idat.reserve(size);
    idat += char(0x78); // deflate, 32 KB window, fastest level
    idat += char(0x01);
    uLong adler = 1;
    uLong crc = crc32(0, reinterpret_cast<const Bytef *>(idat.constData()), 2);
    for (const Strip &strip : strips) {
        idat += strip.deflated;
        adler = adler32_combine(adler, strip.adler, z_off_t(strip.rawSize));
        crc = crc32_combine(crc, strip.crc, z_off_t(strip.deflated.size()));
    }
    const QByteArray trailer = bigEndian(quint32(adler));
    idat += trailer;
    crc = crc32(crc, reinterpret_cast<const Bytef *>(trailer.constData()), 4);

    QByteArray header = bigEndian(quint32(image.width())) + bigEndian(quint32(height));
    header += char(8); // bits per sample
    header += char(alpha ? 6 : 2); // RGBA or RGB
    header += QByteArray(3, '\0'); // deflate, adaptive filtering, no interlace
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png.reserve(idat.size() + 64);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", idat, crc);
    appendChunk(png, "IEND", {});
    return png;
}

} // namespace quorl
