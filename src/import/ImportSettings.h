#pragma once

#include "platform/SettingKey.h"
#include "send/SendLocation.h"

#include <QList>
#include <QObject>
#include <QString>

namespace quorl
{

class Defaults;

// The import's settings keys. The two library folders have no fixed default: an absent key reads as a folder
// below the user's home (ImportSettings::defaultPhotoFolder(), defaultVideoFolder()).
inline const SettingKey<QString> kImportPhotoFolder{"importPhotoFolder"};
inline const SettingKey<QString> kImportVideoFolder{"importVideoFolder"};
inline constexpr SettingKey<bool> kImportSeparateVideos{"importSeparateVideos", true};
inline const SettingKey<QString> kImportFolderPattern{"importFolderPattern", QStringLiteral("{YYYY}/{YYYY}-{MM}-{DD}")};
inline const SettingKey<QString> kImportNamePattern{"importNamePattern", QStringLiteral("{NAME}")};
inline constexpr SettingKey<bool> kImportSkipImported{"importSkipImported", true};
inline constexpr SettingKey<bool> kImportEjectAfter{"importEjectAfter", false};
inline constexpr SettingKey<bool> kImportOpenOnCard{"importOpenOnCard", true};
inline constexpr SettingKey<bool> kImportMenuBar{"importMenuBar", true};
// The import backup locations in the stored form of a location list. While it is absent or unreadable the
// send backup locations stand in for it; "importBackupEnabled" then has no say either.
inline const SettingKey<QString> kImportBackups{"importBackups"};
inline constexpr SettingKey<bool> kImportBackupEnabled{"importBackupEnabled", false};

// A pattern offered by the Presets menus of the pattern rows.
struct PatternPreset {
    QString title;
    QString pattern;

    bool operator==(const PatternPreset &) const = default;
};

// Every preference of the import, each under its own key and written the moment it changes. Main thread only;
// the import start hands copies of what it needs to its workers.
class ImportSettings : public QObject
{
    Q_OBJECT
public:
    // Reads every key; writes nothing.
    explicit ImportSettings(Defaults &defaults, QObject *parent = nullptr);

    static QString defaultPhotoFolder(); // home + "Pictures/SD Imports"
    static QString defaultVideoFolder(); // home + "Movies/SD Imports"

    static const QList<PatternPreset> &folderPresets();
    static const QList<PatternPreset> &namePresets();

    // The library folder of photos, and of videos while separateVideos is off.
    const QString &photoFolder() const { return m_photoFolder; }

    void setPhotoFolder(const QString &path);

    // The library folder of videos while separateVideos is on.
    const QString &videoFolder() const { return m_videoFolder; }

    void setVideoFolder(const QString &path);

    bool separateVideos() const { return m_separateVideos; }

    void setSeparateVideos(bool value);

    // Folder levels below the library folder, "/" between levels; empty puts files straight into it.
    const QString &folderPattern() const { return m_folderPattern; }

    void setFolderPattern(const QString &pattern);

    // The file name without its extension.
    const QString &namePattern() const { return m_namePattern; }

    void setNamePattern(const QString &pattern);

    // A file whose planned destination holds a file of the same size is not copied again.
    bool skipImported() const { return m_skipImported; }

    void setSkipImported(bool value);

    // Eject the card after an import that was neither stopped nor had failures.
    bool ejectAfter() const { return m_ejectAfter; }

    void setEjectAfter(bool value);

    // Select an inserted card and open the import window.
    bool openOnCard() const { return m_openOnCard; }

    void setOpenOnCard(bool value);

    // The import backup locations, separate from the send ones: until the list is first changed, a copy of
    // the send backup locations with new ids, made afresh at every start and stored only by a change.
    const QList<SendLocation> &backups() const { return m_backups; }

    // Stores the whole list, also when an element changed in place.
    void setBackups(const QList<SendLocation> &locations);

    // Back up while importing. With the first-run copy: the send backup switch with a non-empty list.
    bool backupEnabled() const { return m_backupEnabled; }

    void setBackupEnabled(bool value);

    // The ticked backup locations while backing up is on, connected or not; empty while it is off.
    QList<SendLocation> activeBackups() const;

    // Keep Quorl running in the tray after its last window closes. Written only when it changes.
    bool menuBar() const { return m_menuBar; }

    void setMenuBar(bool value);

    // The library root of every video: videoFolder while separateVideos is on, else photoFolder.
    QString videoURL() const;

    // The six settings a plan depends on, joined by "|"; a plan shown while it changes is made again.
    QString planKey() const;

Q_SIGNALS:
    void photoFolderChanged();
    void videoFolderChanged();
    void separateVideosChanged();
    void folderPatternChanged();
    void namePatternChanged();
    void skipImportedChanged();
    void ejectAfterChanged();
    void openOnCardChanged();
    void backupsChanged();
    void backupEnabledChanged();
    void menuBarChanged();
    // After any change of the settings that planKey() joins.
    void planKeyChanged();

private:
    void setText(
        QString &field, const QString &value, const SettingKey<QString> &key, void (ImportSettings::*changed)());
    void setFlag(bool &field, bool value, const SettingKey<bool> &key, void (ImportSettings::*changed)());

    Defaults &m_defaults;
    QString m_photoFolder;
    QString m_videoFolder;
    bool m_separateVideos;
    QString m_folderPattern;
    QString m_namePattern;
    bool m_skipImported;
    bool m_ejectAfter;
    bool m_openOnCard;
    QList<SendLocation> m_backups;
    bool m_backupEnabled = false;
    bool m_menuBar;
};

} // namespace quorl
