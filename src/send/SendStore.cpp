/*
 * Holds the send and export settings in members read once from Defaults at construction, and
 * writes each back through its key whenever a setter runs. Each setter writes storage first, then
 * updates the member, emitting its change signal only when assign reports a new value.
 */
#include "send/SendStore.h"

#include "platform/Assign.h"
#include "platform/Defaults.h"
#include "send/Backup.h"

namespace quorl
{

SendStore::SendStore(Defaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_destinations(readLocations(defaults, kSendDestinations).value_or(QList<SendLocation>()))
    , m_backups(readLocations(defaults, kSendBackups).value_or(QList<SendLocation>()))
    , m_backupEnabled(kSendBackupEnabled.read(defaults))
    , m_lastBackup(kSendLastBackup.stored(defaults))
    , m_exportFormat(exportFormatFromString(kExportFormat.read(defaults)).value_or(ExportFormat::jpg))
    , m_exportQuality(kExportQuality.read(defaults))
    , m_exportLongEdge(kExportLongEdge.read(defaults))
    , m_exportFolder(kExportFolder.stored(defaults))
    , m_exportKeepMetadata(kExportKeepMetadata.read(defaults))
    , m_exportSuffix(kExportSuffix.read(defaults))
{
}

// Writes the list's JSON text under key without touching the members or emitting signals; the list
// setters call it before updating their copy.
void SendStore::save(const SettingKey<QString> &key, const QList<SendLocation> &locations)
{
    saveLocations(m_defaults, key, locations);
}

void SendStore::setDestinations(const QList<SendLocation> &value)
{
    // The write happens even when the value is unchanged, so setting the same list rewrites stored
    // text that failed to decode.
    save(kSendDestinations, value);
    if (assign(m_destinations, value))
        Q_EMIT destinationsChanged();
}

void SendStore::setBackups(const QList<SendLocation> &value)
{
    save(kSendBackups, value);
    if (assign(m_backups, value))
        Q_EMIT backupsChanged();
}

void SendStore::setBackupEnabled(bool value)
{
    kSendBackupEnabled.write(m_defaults, value);
    if (assign(m_backupEnabled, value))
        Q_EMIT backupEnabledChanged();
}

void SendStore::setLastBackup(const std::optional<QDateTime> &value)
{
    // None removes the key rather than storing an empty value, so the next read through stored()
    // finds it absent.
    if (value)
        kSendLastBackup.write(m_defaults, *value);
    else
        kSendLastBackup.remove(m_defaults);
    if (assign(m_lastBackup, value))
        Q_EMIT lastBackupChanged();
}

void SendStore::setExportFormat(ExportFormat value)
{
    kExportFormat.write(m_defaults, toString(value));
    if (assign(m_exportFormat, value))
        Q_EMIT exportFormatChanged();
}

void SendStore::setExportQuality(double value)
{
    kExportQuality.write(m_defaults, value);
    if (assign(m_exportQuality, value))
        Q_EMIT exportQualityChanged();
}

void SendStore::setExportLongEdge(qint64 value)
{
    kExportLongEdge.write(m_defaults, value);
    if (assign(m_exportLongEdge, value))
        Q_EMIT exportLongEdgeChanged();
}

void SendStore::setExportFolder(const std::optional<QString> &value)
{
    if (value)
        kExportFolder.write(m_defaults, *value);
    else
        kExportFolder.remove(m_defaults);
    if (assign(m_exportFolder, value))
        Q_EMIT exportFolderChanged();
}

void SendStore::setExportKeepMetadata(bool value)
{
    kExportKeepMetadata.write(m_defaults, value);
    if (assign(m_exportKeepMetadata, value))
        Q_EMIT exportKeepMetadataChanged();
}

void SendStore::setExportSuffix(const QString &value)
{
    kExportSuffix.write(m_defaults, value);
    if (assign(m_exportSuffix, value))
        Q_EMIT exportSuffixChanged();
}

QList<SendLocation> SendStore::activeBackupLocations() const
{
    return Backup::ticked(m_backupEnabled, m_backups);
}

} // namespace quorl
