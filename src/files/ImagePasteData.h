#pragma once

#include <QImage>
#include <QMimeData>
#include <QMutex>

#include <functional>
#include <optional>

namespace quorl
{

// What one copied photo offers the clipboard: its file URL at once, and PNG and TIFF (LZW) pictures that
// are made only when another application asks for them. The photo is decoded once, at most 8192 pixels on
// its longer side and upright, and the picture is kept for every later request.
class ImagePasteData : public QMimeData
{
    Q_OBJECT
public:
    static constexpr int kMaxPixel = 8192;

    // Decodes the photo for the picture (ImageLoader::decode unless a test counts the decodes).
    using Decoder = std::function<std::optional<QImage>(const QString &path, int maxPixel)>;

    explicit ImagePasteData(const QString &photo, Decoder decoder = {});

    const QString &photo() const { return m_photo; }

    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    const QImage *rendered() const;

    QString m_photo;
    Decoder m_decoder;
    mutable QMutex m_lock;
    mutable bool m_decoded = false;
    mutable std::optional<QImage> m_rendered;
};

} // namespace quorl
