#pragma once

#include <QWidget>

class QCheckBox;

namespace quorl
{

class Connections;
class ImportBackupEditor;
class ImportSettings;
class Shell;
class PatternRow;
class SettingsRow;

// The Import tab of the Settings window: cards and the tray, the login item, the import options, the
// library folders, the patterns and the import backup locations. Every control writes through at once.
class ImportSettingsView : public QWidget
{
    Q_OBJECT
public:
    ImportSettingsView(ImportSettings &settings, Connections &connections, Shell &shell, QWidget *parent = nullptr);

    SettingsRow *loginRow() const { return m_loginRow; }

    QCheckBox *loginSwitch() const { return m_login; }

    SettingsRow *videosRow() const { return m_videosRow; }

    QCheckBox *separateVideosSwitch() const { return m_separateVideos; }

    // Reads the login item's state again, as after every attempt to change it.
    void refreshLogin();

private:
    void refresh();
    void setStartsAtLogin(bool on);

    ImportSettings &m_settings;
    Shell &m_shell;
    QCheckBox *m_openOnCard;
    QCheckBox *m_menuBar;
    QCheckBox *m_login;
    SettingsRow *m_loginRow;
    QCheckBox *m_skipImported;
    QCheckBox *m_ejectAfter;
    SettingsRow *m_photosRow;
    QCheckBox *m_separateVideos;
    QWidget *m_videosPart;
    SettingsRow *m_videosRow;
    PatternRow *m_folderPattern;
    PatternRow *m_namePattern;
    QString m_loginError;
};

} // namespace quorl
