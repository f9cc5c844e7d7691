#pragma once

#include "viewer/ui/ThumbnailImage.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace quorl
{

class ThumbnailLoader;

// The thumbnails a view of photo cells (the grid, the filmstrip) holds: those of the cells on screen, asked
// for in the order given, and those of the cells within reach of the screen, asked for only once every cell
// on screen has its answer. A thumbnail near the screen is wanted ahead of a scroll, but made beside the
// cells the user looks at it would share the cores with them and make the screen later. A photo that
// leaves both lists drops its ThumbnailImage, which cancels its request. Main thread only.
class ThumbnailBand : public QObject
{
    Q_OBJECT
public:
    struct Cell {
        QString photo;
        int revision = 0;
    };

    explicit ThumbnailBand(ThumbnailLoader &loader, QObject *parent = nullptr);
    ~ThumbnailBand() override;

    // The cells on screen and those near it, each in the order to ask; a photo in both counts as on
    // screen. A cell near the screen that already holds a thumbnail keeps it, and its request.
    void update(const std::vector<Cell> &onScreen, const std::vector<Cell> &nearby, int pixels);
    void clear();

    // The shape every cell draws its thumbnail at, for the images to scale ahead (ThumbnailImage::prepare).
    void setShape(const ThumbnailImage::Shape &shape);

    // The thumbnail of a photo of the band; null for any other photo.
    const ThumbnailImage *image(const QString &photo) const;
    // The photos that hold a thumbnail now, in no particular order.
    QStringList photos() const;

Q_SIGNALS:
    // A photo of the band shows another image.
    void imageChanged(const QString &photo);

private:
    struct Held {
        std::unique_ptr<ThumbnailImage> image;
        quint64 pass = 0; // the last fill() that kept it
    };

    // No cell on screen waits for its thumbnail.
    bool screenSettled() const;
    void fill();
    std::unique_ptr<ThumbnailImage> makeImage(const QString &photo);

    ThumbnailLoader &m_loader;
    std::unordered_map<QString, Held> m_images;
    quint64 m_pass = 0;
    std::optional<ThumbnailImage::Shape> m_shape;
    std::vector<Cell> m_onScreen;
    std::vector<Cell> m_nearby;
    int m_pixels = 0;
    bool m_nearbyAsked = true; // the cells near the screen hold their thumbnails
};

} // namespace quorl
