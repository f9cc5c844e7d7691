#include "files/ImagePasteData.h"

#include "platform/ImageExport.h"
#include "viewer/ImageLoader.h"

#include <QUrl>

namespace quorl
{

namespace
{

const QString kPng = QStringLiteral("image/png");
const QString kTiff = QStringLiteral("image/tiff");

} // namespace

ImagePasteData::ImagePasteData(const QString &photo, Decoder decoder)
    : m_photo(photo)
    , m_decoder(std::move(decoder))
{
    if (!m_decoder) {
        m_decoder = [](const QString &path, int maxPixel) {
            return ImageLoader::decode(path, maxPixel);
        };
    }
    setUrls({QUrl::fromLocalFile(photo)});
}

QStringList ImagePasteData::formats() const
{
    return QMimeData::formats() + QStringList{kPng, kTiff};
}

bool ImagePasteData::hasFormat(const QString &mimeType) const
{
    return mimeType == kPng || mimeType == kTiff || QMimeData::hasFormat(mimeType);
}

const QImage *ImagePasteData::rendered() const
{
    QMutexLocker lock(&m_lock);
    if (!m_decoded) {
        m_decoded = true;
        m_rendered = m_decoder(m_photo, kMaxPixel);
        if (m_rendered && m_rendered->isNull())
            m_rendered.reset();
    }
    return m_rendered ? &*m_rendered : nullptr;
}

QVariant ImagePasteData::retrieveData(const QString &mimeType, QMetaType type) const
{
    if (mimeType != kPng && mimeType != kTiff)
        return QMimeData::retrieveData(mimeType, type);
    // A photo that cannot be decoded offers no picture; its file URL stays.
    const QImage *image = rendered();
    if (!image)
        return QVariant();
    const std::optional<QByteArray> data = mimeType == kPng
        ? ImageExport::encode(*image, ImageExport::Type::png, 1.0, QString())
        : ImageExport::encodeLzwTiff(*image);
    return data ? QVariant(*data) : QVariant();
}

} // namespace quorl
