#pragma once

#include <QByteArray>
#include <QImage>
#include <QMimeData>

#include <functional>
#include <optional>

namespace quorl
{

// What one copied photo offers the clipboard: its file URL, and a PNG picture of it once that is made.
// The clipboard asks for data on the UI thread and wants the answer at once, so the picture is made
// beforehand on a worker (render()) and the clipboard then gets a second data object that carries it
// (the formats are announced when the data is set). The picture stays in memory for as long as the copy
// stays on the clipboard, so there is one encoded form only: PNG, which every application that pastes
// pictures on this desktop reads.
class ImagePasteData : public QMimeData
{
    Q_OBJECT
public:
    static constexpr int kMaxPixel = 8192;

    // Decodes the photo for the picture (ImageLoader::decode unless a test counts the decodes).
    using Decoder = std::function<std::optional<QImage>(const QString &path, int maxPixel)>;

    // The photo's file URL, with the picture when given.
    explicit ImagePasteData(const QString &photo, const std::optional<QByteArray> &png = std::nullopt);

    const QString &photo() const { return m_photo; }

    // The photo decoded at most kMaxPixel pixels on its longer side and upright, as PNG; none for a photo
    // that won't decode. Pure: runs on a worker. A JPEG that needs neither shrinking nor a colour
    // conversion is compressed in strips on every core while it decodes; anything else is decoded whole
    // (by decoder when given), then compressed.
    static std::optional<QByteArray> render(const QString &photo, const Decoder &decoder = {});

    // The image as PNG made for speed (see StripPng), in strips on threads (threads 0: one per core). 8-bit
    // RGB, or RGBA when the image has an alpha channel. A null image gives an empty result.
    static QByteArray fastPng(const QImage &image, int threads = 0);

private:
    QString m_photo;
};

} // namespace quorl
