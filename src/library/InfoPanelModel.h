#pragma once

#include "library/PhotoInfo.h"
#include "library/PlaceNames.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace quorl
{

class Browser;
class Lanes;

// The info panel's state: the metadata shown now and the place name of its position, with the two loads
// that fill them. The metadata load is keyed by the current photo's path and revision and runs off the
// UI thread; the place load is keyed by the shown position at five decimals. A result whose key is no
// longer current is dropped, so a slow read or lookup never replaces a newer one. The shown metadata is
// always the current photo's: while another photo is read it is that photo's name alone (readingInfo), and
// only a new read of the same photo (a raised revision) keeps the shown one until it arrives; no current
// photo keeps it too. Loads run only while active (the panel is on screen).
class InfoPanelModel : public QObject
{
    Q_OBJECT
public:
    // Reads a photo's metadata and histogram; runs on a worker thread.
    using Reader = std::function<PhotoInfo(const QString &path)>;

    InfoPanelModel(Browser &browser,
        PlaceNames &places,
        const Lanes &lanes,
        Reader reader = &readPhoto,
        QObject *parent = nullptr);
    ~InfoPanelModel() override;

    // MetadataReader::read, then its histogram stored into the result.
    static PhotoInfo readPhoto(const QString &path);

    const PhotoInfo &info() const { return m_info; }

    // The place name; none while it is being looked up.
    const std::optional<QString> &place() const { return m_place; }

    bool isActive() const { return m_active; }

    // Starts the loads whose keys changed while inactive, and follows the browser from then on.
    void setActive(bool active);

    // "path#revision" of the current photo ("#0" without one).
    QString metadataKey() const;
    // "%.5f,%.5f" of the shown position; empty without one.
    QString placeKey() const;

    static inline const QString kUnknownPlace = QStringLiteral("Unknown place");

    // What is shown of a photo while it is being read: its file name, nothing else.
    static PhotoInfo readingInfo(const QString &photo);

Q_SIGNALS:
    void infoChanged();
    void placeChanged();

private:
    void refreshMetadata();
    void startMetadata(const QString &key);
    void showReading(const QString &photo);
    void restartPlace();
    void setPlace(const std::optional<QString> &place);

    Browser &m_browser;
    PlaceNames &m_places;
    const Lanes &m_lanes;
    Reader m_reader;
    bool m_active = false;

    PhotoInfo m_info;
    QString m_infoPhoto; // the photo m_info describes
    std::optional<QString> m_place;

    QString m_metadataKey; // of the load running or done; null before the first
    quint64 m_metadataRun = 0; // raised by every start: an older run's result is dropped
    // m_metadataRun as the workers read it
    std::shared_ptr<std::atomic<quint64>> m_latestRun = std::make_shared<std::atomic<quint64>>(0);
    QString m_placeKey;
    std::shared_ptr<PlaceNames::Task> m_placeTask;
};

} // namespace quorl
