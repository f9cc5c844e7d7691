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

void ThumbnailBand::setShape(const ThumbnailImage::Shape &shape)
{
    if (m_shape == shape)
        return;
    m_shape = shape;
    const PrepareBatch batch;
    for (auto &entry : m_images)
        entry.second.image->prepare(shape);
}

std::unique_ptr<ThumbnailImage> ThumbnailBand::makeImage(const QString &photo)
{
    auto image = std::make_unique<ThumbnailImage>(m_loader);
    if (m_shape)
        image->prepare(*m_shape);
    connect(image.get(), &ThumbnailImage::imageChanged, this, [this, photo] {
        Q_EMIT imageChanged(photo);
    });
    // The last cell on screen to get its answer lets the cells near it ask.
    connect(image.get(), &ThumbnailImage::loadEnded, this, [this] {
        if (!m_nearbyAsked && screenSettled())
            fill();
    });
    return image;
}

void ThumbnailBand::fill()
{
    // Updated in place: a scroll step moves a row or two into and out of the band, and every other cell
    // keeps its entry as it is.
    const quint64 pass = ++m_pass;
    const PrepareBatch batch;
    auto keep = [&](const Cell &cell, bool create) {
        auto it = m_images.find(cell.photo);
        if (it == m_images.end()) {
            if (!create)
                return;
            it = m_images.emplace(cell.photo, Held{makeImage(cell.photo), 0}).first;
        } else if (it->second.pass == pass) {
            return; // on screen and near it: asked for as on screen
        }
        it->second.pass = pass;
        it->second.image->setKey(cell.photo, m_pixels, cell.revision);
    };
    for (const Cell &cell : m_onScreen)
        keep(cell, true);
    // Judged after the cells on screen took their keys: one whose thumbnail memory holds asks nothing.
    const bool settled = screenSettled();
    m_nearbyAsked = settled || m_nearby.empty();
    for (const Cell &cell : m_nearby)
        keep(cell, settled);
    // What is left went out of reach: destroying it cancels its request.
    std::erase_if(m_images, [pass](const auto &entry) {
        return entry.second.pass != pass;
    });
}

bool ThumbnailBand::screenSettled() const
{
    for (const Cell &cell : m_onScreen) {
        const auto it = m_images.find(cell.photo);
        if (it != m_images.end() && it->second.image->isLoading())
            return false;
    }
    return true;
}

const ThumbnailImage *ThumbnailBand::image(const QString &photo) const
{
    const auto it = m_images.find(photo);
    return it == m_images.end() ? nullptr : it->second.image.get();
}

QStringList ThumbnailBand::photos() const
{
    QStringList photos;
    for (const auto &entry : m_images)
        photos.append(entry.first);
    return photos;
}

} // namespace quorl
