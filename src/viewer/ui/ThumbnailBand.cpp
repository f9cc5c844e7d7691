#include "viewer/ui/ThumbnailBand.h"

#include "viewer/ui/ThumbnailImage.h"

namespace quorl
{

ThumbnailBand::ThumbnailBand(ThumbnailLoader &loader, QObject *parent)
    : QObject(parent)
    , m_loader(loader)
{
}

ThumbnailBand::~ThumbnailBand() = default;

void ThumbnailBand::update(const std::vector<Cell> &onScreen, const std::vector<Cell> &nearby, int pixels)
{
    m_onScreen = onScreen;
    m_nearby = nearby;
    m_pixels = pixels;
    fill();
}

void ThumbnailBand::clear()
{
    m_onScreen.clear();
    m_nearby.clear();
    m_nearbyAsked = true;
    m_images.clear();
}

void ThumbnailBand::fill()
{
    Images next;
    auto keep = [&](const Cell &cell, bool create) {
        if (next.count(cell.photo))
            return;
        std::unique_ptr<ThumbnailImage> image;
        if (auto it = m_images.find(cell.photo); it != m_images.end()) {
            image = std::move(it->second);
            m_images.erase(it);
        } else if (create) {
            image = std::make_unique<ThumbnailImage>(m_loader);
            const QString photo = cell.photo;
            connect(image.get(), &ThumbnailImage::imageChanged, this, [this, photo] {
                Q_EMIT imageChanged(photo);
            });
            // The last cell on screen to get its answer lets the cells near it ask.
            connect(image.get(), &ThumbnailImage::loadEnded, this, [this] {
                if (!m_nearbyAsked && screenSettled(m_images))
                    fill();
            });
        } else {
            return;
        }
        image->setKey(cell.photo, m_pixels, cell.revision);
        next.emplace(cell.photo, std::move(image));
    };
    for (const Cell &cell : m_onScreen)
        keep(cell, true);
    // Judged after the cells on screen took their keys: one whose thumbnail memory holds asks nothing.
    const bool settled = screenSettled(next);
    m_nearbyAsked = settled || m_nearby.empty();
    for (const Cell &cell : m_nearby)
        keep(cell, settled);
    // What is left went out of reach: destroying it cancels its request.
    m_images = std::move(next);
}

bool ThumbnailBand::screenSettled(const Images &images) const
{
    for (const Cell &cell : m_onScreen) {
        const auto it = images.find(cell.photo);
        if (it != images.end() && it->second->isLoading())
            return false;
    }
    return true;
}

const ThumbnailImage *ThumbnailBand::image(const QString &photo) const
{
    const auto it = m_images.find(photo);
    return it == m_images.end() ? nullptr : it->second.get();
}

QStringList ThumbnailBand::photos() const
{
    QStringList photos;
    for (const auto &entry : m_images)
        photos.append(entry.first);
    return photos;
}

} // namespace quorl
