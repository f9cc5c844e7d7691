#pragma once

#include <QByteArray>
#include <QImage>
#include <QMimeData>

#include <functional>
#include <optional>

namespace quorl
{

// What one copied photo offers the clipboard: its file URL, and PNG and TIFF (LZW) pictures of it once
// they are made. The clipboard asks for data on the UI thread and wants the answer at once, so the
// pictures are made beforehand on a worker (render()) and the clipboard then gets a second data object
// that carries them (the formats are announced when the data is set).
class ImagePasteData : public QMimeData
{
    Q_OBJECT
public:
    static constexpr int kMaxPixel = 8192;

    // Decodes the photo for the picture (ImageLoader::decode unless a test counts the decodes).
    using Decoder = std::function<std::optional<QImage>(const QString &path, int maxPixel)>;

    struct Pictures {
        QByteArray png;
        QByteArray tiff;
    };

    // The photo's file URL, with the pictures when given.
    explicit ImagePasteData(const QString &photo, const std::optional<Pictures> &pictures = std::nullopt);

    const QString &photo() const { return m_photo; }

    // The photo decoded once, at most kMaxPixel pixels on its longer side and upright, as PNG and TIFF;
    // none for a photo that won't decode or encode. Pure: runs on a worker.
    static std::optional<Pictures> render(const QString &photo, const Decoder &decoder = {});

private:
    QString m_photo;
};

} // namespace quorl
