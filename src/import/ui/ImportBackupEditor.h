#pragma once

#include "send/SendLocation.h"
#include "widgets/AccentButton.h"
#include "widgets/SymbolButton.h"

#include <QList>
#include <QUuid>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace quorl
{

class Connections;
class ElidedLabel;
class ImportSettings;
class Shell;
class SettingsRow;
class SymbolLabel;

// One import backup location: tick, drive symbol, name field over the folder, connected state, Change…
// and remove. Drawn faded unless backing up is on and the location is ticked and connected.
class BackupLocationRow : public QWidget
{
    Q_OBJECT
public:
    BackupLocationRow(
        ImportSettings &settings, Connections &connections, Shell &shell, const QUuid &id, QWidget *parent = nullptr);

    const QUuid &id() const { return m_id; }

    // Shows the location's state now (name, folder, tick, connection, fading).
    void refresh();

    QCheckBox *tick() const { return m_tick; }

    QLineEdit *nameField() const { return m_name; }

    SymbolButton *removeButton() const { return m_remove; }

    QPushButton *changeButton() const { return m_change; }

    QString connectionText() const;

    // Whether the row is drawn at full strength.
    bool isActive() const { return m_active; }

private:
    // Changes this location in place; the whole list is stored again.
    void edit(const std::function<void(SendLocation &)> &change);
    void changeFolder();
    void remove();

    ImportSettings &m_settings;
    Connections &m_connections;
    Shell &m_shell;
    QUuid m_id;
    QCheckBox *m_tick;
    SymbolLabel *m_drive;
    QLineEdit *m_name;
    ElidedLabel *m_path;
    QLabel *m_connection;
    SymbolButton *m_remove;
    QPushButton *m_change = nullptr;
    bool m_active = true;
};

// The import backup locations (at most three added here) and the switch "Back up while importing", as the
// rows of a settings group: the switch, one row per location, and the add button. Adding the first
// location turns backing up on, removing the last turns it off. Every change is stored at once.
class ImportBackupEditor : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLimit = 3;

    ImportBackupEditor(ImportSettings &settings, Connections &connections, Shell &shell, QWidget *parent = nullptr);

    SettingsRow *switchRow() const { return m_switchRow; }

    QCheckBox *backupSwitch() const { return m_switch; }

    QToolButton *addButton() const { return m_add; }

    QList<BackupLocationRow *> rows() const { return m_rows; }

    // Asks for a folder and appends it as a ticked location.
    void addLocation();

private:
    void rebuild();
    void refresh();

    ImportSettings &m_settings;
    Connections &m_connections;
    Shell &m_shell;
    SettingsRow *m_switchRow;
    QCheckBox *m_switch;
    QVBoxLayout *m_list;
    QList<BackupLocationRow *> m_rows;
    QList<QWidget *> m_dividers;
    PlainAccentButton *m_add;
};

} // namespace quorl
