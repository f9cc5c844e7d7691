#include "library/MetadataReader.h"

#include "platform/ImageMetadata.h"

namespace quorl::MetadataReader
{

std::optional<QDateTime> parseExifDate(const QString &text)
{
    QDateTime date = QDateTime::fromString(text, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QDateTime> captureDate(const QString &path)
{
    const std::optional<ImageProperties> properties = ImageMetadata::read(path);
    if (!properties)
        return std::nullopt;
    // The digitized date stands in only when the original is missing, not when it is unreadable.
    const QVariant &value =
        properties->dateTimeOriginal.isValid() ? properties->dateTimeOriginal : properties->dateTimeDigitized;
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return parseExifDate(value.toString());
}

QSize pixelSize(const QString &path)
{
    const std::optional<ImageProperties> properties = ImageMetadata::read(path);
    if (!properties || properties->pixelWidth <= 0 || properties->pixelHeight <= 0)
        return QSize(0, 0);
    if (properties->orientation.value_or(1) > 4)
        return QSize(properties->pixelHeight, properties->pixelWidth);
    return QSize(properties->pixelWidth, properties->pixelHeight);
}

} // namespace quorl::MetadataReader
