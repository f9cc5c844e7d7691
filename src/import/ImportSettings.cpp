/*
 * Holds the import preferences loaded from Defaults, one field each, and writes each back on every
 * setter call. Text setters and flag setters share two helpers that emit the field's own signal
 * and, for the settings planKey joins, planKeyChanged. planKey and videoURL derive values from the
 * fields. The backup locations come from their own key or, while that key is unreadable, from a
 * copy of the send backups with fresh ids.
 */
#include "import/ImportSettings.h"

#include "platform/Defaults.h"
#include "platform/Places.h"
#include "send/Backup.h"
#include "send/SendStore.h"

namespace quorl
{

// The two folders use stored() with a home-based fallback, because their keys have no fixed
// default; the other keys read with their defaults.
ImportSettings::ImportSettings(Defaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_photoFolder(kImportPhotoFolder.stored(defaults).value_or(defaultPhotoFolder()))
    , m_videoFolder(kImportVideoFolder.stored(defaults).value_or(defaultVideoFolder()))
    , m_separateVideos(kImportSeparateVideos.read(defaults))
    , m_folderPattern(kImportFolderPattern.read(defaults))
    , m_namePattern(kImportNamePattern.read(defaults))
    , m_skipImported(kImportSkipImported.read(defaults))
    , m_ejectAfter(kImportEjectAfter.read(defaults))
    , m_openOnCard(kImportOpenOnCard.read(defaults))
    , m_menuBar(kImportMenuBar.read(defaults))
{
    // A readable stored list decides. If the enabled key is absent, backing up is on exactly when
    // that list is non-empty; for example, two stored locations and no enabled key turn it on.
    if (const auto stored = readLocations(defaults, kImportBackups)) {
        m_backups = *stored;
        m_backupEnabled = kImportBackupEnabled.stored(defaults).value_or(!m_backups.isEmpty());
        return;
    }
    // First run (or an unreadable list): the send backup locations as the send settings hold them, under new
    // ids so that the two lists never share an identity. Nothing is written here.
    const QList<SendLocation> sendBackups = readLocations(defaults, kSendBackups).value_or(QList<SendLocation>());
    // location is taken by value, so the new id never changes the send list.
    for (SendLocation location : sendBackups) {
        location.id = QUuid::createUuid();
        m_backups.append(location);
    }
    // With no send backups, backing up stays off even when the send switch is on.
    m_backupEnabled = kSendBackupEnabled.read(defaults) && !m_backups.isEmpty();
}

QString ImportSettings::defaultPhotoFolder()
{
    return Places::home() + QStringLiteral("/Pictures/SD Imports");
}

QString ImportSettings::defaultVideoFolder()
{
    return Places::home() + QStringLiteral("/Movies/SD Imports");
}

const QList<PatternPreset> &ImportSettings::folderPresets()
{
    static const QList<PatternPreset> s = {
        {QStringLiteral("Year / Date"), QStringLiteral("{YYYY}/{YYYY}-{MM}-{DD}")},
        {QStringLiteral("Date"), QStringLiteral("{YYYY}-{MM}-{DD}")},
        {QStringLiteral("Year / Month"), QStringLiteral("{YYYY}/{YYYY}-{MM}")},
        {QStringLiteral("Year / Date + Card"), QStringLiteral("{YYYY}/{YYYY}-{MM}-{DD} {CARD}")},
        {QStringLiteral("No subfolders"), QString()},
    };
    return s;
}

const QList<PatternPreset> &ImportSettings::namePresets()
{
    static const QList<PatternPreset> s = {
        {QStringLiteral("Original name"), QStringLiteral("{NAME}")},
        {QStringLiteral("Date + name"), QStringLiteral("{YYYY}{MM}{DD}_{NAME}")},
        {QStringLiteral("Date-time + name"), QStringLiteral("{YYYY}-{MM}-{DD}_{hh}{mm}{ss}_{NAME}")},
    };
    return s;
}

void ImportSettings::setText(
    QString &field, const QString &value, const SettingKey<QString> &key, void (ImportSettings::*changed)())
{
    // The comparison comes before the assignment, so the signals fire only on a real change. The
    // key, though, is written on every call.
    const bool differs = field != value;
    field = value;
    if (differs) {
        Q_EMIT(this->*changed)();
        Q_EMIT planKeyChanged(); // every text setting is part of the plan key
    }
    key.write(m_defaults, value);
}

void ImportSettings::setFlag(bool &field, bool value, const SettingKey<bool> &key, void (ImportSettings::*changed)())
{
    const bool differs = field != value;
    field = value;
    if (differs) {
        Q_EMIT(this->*changed)();
        // Of the flags, only separateVideos and skipImported are in planKey; they are told apart
        // by the field's address.
        if (&field == &m_separateVideos || &field == &m_skipImported)
            Q_EMIT planKeyChanged();
    }
    // Written also when equal: what is stored is then exactly what the window shows.
    key.write(m_defaults, value);
}

void ImportSettings::setPhotoFolder(const QString &path)
{
    setText(m_photoFolder, path, kImportPhotoFolder, &ImportSettings::photoFolderChanged);
}

void ImportSettings::setVideoFolder(const QString &path)
{
    setText(m_videoFolder, path, kImportVideoFolder, &ImportSettings::videoFolderChanged);
}

void ImportSettings::setFolderPattern(const QString &pattern)
{
    setText(m_folderPattern, pattern, kImportFolderPattern, &ImportSettings::folderPatternChanged);
}

void ImportSettings::setNamePattern(const QString &pattern)
{
    setText(m_namePattern, pattern, kImportNamePattern, &ImportSettings::namePatternChanged);
}

void ImportSettings::setSeparateVideos(bool value)
{
    setFlag(m_separateVideos, value, kImportSeparateVideos, &ImportSettings::separateVideosChanged);
}

void ImportSettings::setSkipImported(bool value)
{
    setFlag(m_skipImported, value, kImportSkipImported, &ImportSettings::skipImportedChanged);
}

void ImportSettings::setEjectAfter(bool value)
{
    setFlag(m_ejectAfter, value, kImportEjectAfter, &ImportSettings::ejectAfterChanged);
}

void ImportSettings::setOpenOnCard(bool value)
{
    setFlag(m_openOnCard, value, kImportOpenOnCard, &ImportSettings::openOnCardChanged);
}

void ImportSettings::setBackups(const QList<SendLocation> &locations)
{
    const bool differs = m_backups != locations;
    m_backups = locations;
    if (differs)
        Q_EMIT backupsChanged();
    // Written on every call, like the other setters.
    saveLocations(m_defaults, kImportBackups, locations);
}

void ImportSettings::setBackupEnabled(bool value)
{
    // While importBackups is still absent, the next start ignores this stored flag and derives it
    // again from the send settings.
    setFlag(m_backupEnabled, value, kImportBackupEnabled, &ImportSettings::backupEnabledChanged);
}

QList<SendLocation> ImportSettings::activeBackups() const
{
    return Backup::ticked(m_backupEnabled, m_backups);
}

void ImportSettings::setMenuBar(bool value)
{
    // Unlike the others, an unchanged value is not written: the tray's own binding sets it back on every
    // toggle, and the stored key then keeps its absence (and so its default) until the user changes it.
    if (value == m_menuBar)
        return;
    m_menuBar = value;
    Q_EMIT menuBarChanged();
    kImportMenuBar.write(m_defaults, value);
}

QString ImportSettings::videoURL() const
{
    // For example, with separateVideos off, videos go under the photo folder and m_videoFolder is
    // not used.
    return m_separateVideos ? m_videoFolder : m_photoFolder;
}

QString ImportSettings::planKey() const
{
    // With the defaults, the key reads
    // photoFolder|videoFolder|true|{YYYY}/{YYYY}-{MM}-{DD}|{NAME}|true. The order of the six parts
    // must stay fixed for keys to compare equal.
    const auto flag = [](bool value) {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    };
    return QStringList{
        m_photoFolder, m_videoFolder, flag(m_separateVideos), m_folderPattern, m_namePattern, flag(m_skipImported)}
        .join(QLatin1Char('|'));
}

} // namespace quorl
