#include "library/InfoPanelModel.h"

#include "browserstate/Browser.h"
#include "library/MetadataReader.h"
#include "platform/Lanes.h"

#include <QFileInfo>
#include <QPointer>

namespace quorl
{

InfoPanelModel::InfoPanelModel(Browser &browser, PlaceNames &places, const Lanes &lanes, Reader reader, QObject *parent)
    : QObject(parent)
    , m_browser(browser)
    , m_places(places)
    , m_lanes(lanes)
    , m_reader(std::move(reader))
{
    for (auto signal : {&Browser::selectionChanged, &Browser::photosChanged, &Browser::revisionsChanged})
        connect(&browser, signal, this, &InfoPanelModel::refreshMetadata);
}

InfoPanelModel::~InfoPanelModel()
{
    if (m_placeTask)
        m_placeTask->cancel();
}

PhotoInfo InfoPanelModel::readPhoto(const QString &path)
{
    PhotoInfo info = MetadataReader::read(path);
    info.histogram = MetadataReader::histogram(path);
    return info;
}

void InfoPanelModel::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    if (!active) {
        // A hidden panel's runs no longer count; showing it again starts what it needs afresh.
        m_latestRun->store(++m_metadataRun);
        m_metadataKey.clear();
        if (m_placeTask)
            m_placeTask->cancel();
        m_placeTask.reset();
        m_placeKey.clear();
        return;
    }
    refreshMetadata();
    restartPlace();
}

QString InfoPanelModel::metadataKey() const
{
    const QString photo = m_browser.current();
    return photo + QLatin1Char('#') + QString::number(photo.isEmpty() ? 0 : m_browser.revision(photo));
}

QString InfoPanelModel::placeKey() const
{
    if (!m_info.location)
        return {};
    return QString::asprintf("%.5f,%.5f", m_info.location->latitude, m_info.location->longitude);
}

void InfoPanelModel::refreshMetadata()
{
    if (!m_active)
        return;
    const QString key = metadataKey();
    if (!m_metadataKey.isNull() && key == m_metadataKey)
        return;
    startMetadata(key);
}

void InfoPanelModel::startMetadata(const QString &key)
{
    m_metadataKey = key;
    const quint64 run = ++m_metadataRun;
    const QString photo = m_browser.current();
    if (photo.isEmpty())
        return; // the shown metadata stays
    if (photo != m_infoPhoto)
        showReading(photo);
    m_latestRun->store(run);
    // A read overtaken before it starts is skipped, so that stepping through photos under load leaves no
    // queue of outdated reads in front of the current one's. A started read runs to its end and an outdated
    // result is dropped here.
    m_lanes.run(
        Lane::photoDetails,
        this,
        [run, photo, reader = m_reader, latest = m_latestRun]() -> std::optional<PhotoInfo> {
            if (latest->load() != run)
                return std::nullopt;
            return reader(photo);
        },
        [run, photo](InfoPanelModel &self, std::optional<PhotoInfo> info) {
            if (!info || run != self.m_metadataRun)
                return;
            const QString oldPlaceKey = self.placeKey();
            self.m_info = std::move(*info);
            self.m_infoPhoto = photo;
            Q_EMIT self.infoChanged();
            self.setPlace(self.m_info.location ? self.m_places.cached(*self.m_info.location) : std::nullopt);
            // A lookup for the same position keeps running. The same position whose earlier lookup found
            // nothing would otherwise be left at "Looking up…" with no lookup running: it is asked again.
            if (self.placeKey() != oldPlaceKey || (!self.m_place && !self.m_placeTask))
                self.restartPlace();
        });
}

PhotoInfo InfoPanelModel::readingInfo(const QString &photo)
{
    PhotoInfo info;
    info.rows = {{QStringLiteral("File"), QFileInfo(photo).fileName()}};
    return info;
}

void InfoPanelModel::showReading(const QString &photo)
{
    // Another photo's details would pass for this one's until the read ends, which under load takes seconds.
    m_info = readingInfo(photo);
    m_infoPhoto = photo;
    Q_EMIT infoChanged();
    restartPlace();
    setPlace(std::nullopt);
}

void InfoPanelModel::restartPlace()
{
    if (!m_active)
        return;
    if (m_placeTask)
        m_placeTask->cancel();
    m_placeTask.reset();
    m_placeKey = placeKey();
    if (!m_info.location)
        return;
    const PhotoLocation location = *m_info.location;
    if (const auto name = m_places.cached(location)) {
        setPlace(name);
        return;
    }
    setPlace(std::nullopt);
    auto task = std::make_shared<std::shared_ptr<PlaceNames::Task>>();
    QPointer<InfoPanelModel> self(this);
    *task = m_places.lookup(location, [self, task](std::optional<QString> name) {
        if (!self || !*task || (*task)->isCancelled() || self->m_placeTask != *task)
            return;
        self->m_placeTask.reset();
        self->setPlace(name ? *name : kUnknownPlace);
    });
    m_placeTask = *task;
}

void InfoPanelModel::setPlace(const std::optional<QString> &place)
{
    if (m_place == place)
        return;
    m_place = place;
    Q_EMIT placeChanged();
}

} // namespace quorl
