#pragma once

#include "platform/SettingKey.h"
#include "send/SendLocation.h"
#include "send/SendTypes.h"

#include <QDateTime>
#include <QObject>

#include <array>
#include <optional>

namespace quorl
{

// The send settings, each read and written only through its key here. The two location lists are stored as
// their JSON text (see encodeLocations).
inline const SettingKey<QString> kSendDestinations{"sendDestinations"};
inline const SettingKey<QString> kSendBackups{"sendBackups"};
inline constexpr SettingKey<bool> kSendBackupEnabled{"sendBackupEnabled", false};
inline const SettingKey<QDateTime> kSendLastBackup{"sendLastBackup"};
inline const SettingKey<QString> kExportFormat{"exportFormat", QStringLiteral("jpg")};
inline constexpr SettingKey<double> kExportQuality{"exportQuality", 0.85};
inline constexpr SettingKey<qint64> kExportLongEdge{"exportLongEdge", 0};
inline const SettingKey<QString> kExportFolder{"exportFolder"};
inline constexpr SettingKey<bool> kExportKeepMetadata{"exportKeepMetadata", true};
inline const SettingKey<QString> kExportSuffix{"exportSuffix", QStringLiteral("-export")};

// The copy and move destinations, the backup locations with their switch and the time of the last backup,
// and the export defaults. Every value is read once when the store is made (which writes nothing: an absent
// or unreadable key stays so until its value is next set) and written through at every set. The store sets
// no bounds; the views that edit a value offer its range. Main thread only; workers get copies.
class SendStore : public QObject
{
    Q_OBJECT
public:
    explicit SendStore(Defaults &defaults, QObject *parent = nullptr);

    // The long edges the Size pickers offer, in pixels; 0 is no resizing.
    static constexpr std::array<int, 5> sizeChoices{0, 1600, 2048, 3000, 4096};

    Defaults &defaults() const { return m_defaults; }

    const QList<SendLocation> &destinations() const { return m_destinations; }

    const QList<SendLocation> &backups() const { return m_backups; }

    bool backupEnabled() const { return m_backupEnabled; }

    const std::optional<QDateTime> &lastBackup() const { return m_lastBackup; }

    ExportFormat exportFormat() const { return m_exportFormat; }

    double exportQuality() const { return m_exportQuality; }

    qint64 exportLongEdge() const { return m_exportLongEdge; }

    const std::optional<QString> &exportFolder() const { return m_exportFolder; }

    bool exportKeepMetadata() const { return m_exportKeepMetadata; }

    const QString &exportSuffix() const { return m_exportSuffix; }

    // Each writes the whole value at once (a list is encoded again also when one element changed); none
    // for the date or the folder removes the key.
    void setDestinations(const QList<SendLocation> &value);
    void setBackups(const QList<SendLocation> &value);
    void setBackupEnabled(bool value);
    void setLastBackup(const std::optional<QDateTime> &value);
    void setExportFormat(ExportFormat value);
    void setExportQuality(double value);
    void setExportLongEdge(qint64 value);
    void setExportFolder(const std::optional<QString> &value);
    void setExportKeepMetadata(bool value);
    void setExportSuffix(const QString &value);

    // Nothing while the backup switch is off; otherwise the ticked backup locations, in list order. What a
    // copy or move with backup hands to its worker, which decides which of them take part (Backup::plan).
    QList<SendLocation> activeBackupLocations() const;

    void save(const SettingKey<QString> &key, const QList<SendLocation> &locations);

Q_SIGNALS:
    void destinationsChanged();
    void backupsChanged();
    void backupEnabledChanged();
    void lastBackupChanged();
    void exportFormatChanged();
    void exportQualityChanged();
    void exportLongEdgeChanged();
    void exportFolderChanged();
    void exportKeepMetadataChanged();
    void exportSuffixChanged();

private:
    Defaults &m_defaults;
    QList<SendLocation> m_destinations;
    QList<SendLocation> m_backups;
    bool m_backupEnabled;
    std::optional<QDateTime> m_lastBackup;
    ExportFormat m_exportFormat;
    double m_exportQuality;
    qint64 m_exportLongEdge;
    std::optional<QString> m_exportFolder;
    bool m_exportKeepMetadata;
    QString m_exportSuffix;
};

} // namespace quorl
