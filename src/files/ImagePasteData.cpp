#include "files/ImagePasteData.h"

#include "platform/ImageExport.h"
#include "viewer/ImageLoader.h"

#include <QUrl>

namespace quorl
{

ImagePasteData::ImagePasteData(const QString &photo, const std::optional<Pictures> &pictures)
    : m_photo(photo)
{
    setUrls({QUrl::fromLocalFile(photo)});
    if (pictures) {
        setData(QStringLiteral("image/png"), pictures->png);
        setData(QStringLiteral("image/tiff"), pictures->tiff);
    }
}

std::optional<ImagePasteData::Pictures> ImagePasteData::render(const QString &photo, const Decoder &decoder)
{
    const std::optional<QImage> image = decoder ? decoder(photo, kMaxPixel) : ImageLoader::decode(photo, kMaxPixel);
    if (!image || image->isNull())
        return std::nullopt;
    const std::optional<QByteArray> png = ImageExport::encode(*image, ImageExport::Type::png, 1.0, QString());
    const std::optional<QByteArray> tiff = ImageExport::encodeLzwTiff(*image);
    if (!png || !tiff)
        return std::nullopt;
    return Pictures{*png, *tiff};
}

} // namespace quorl
