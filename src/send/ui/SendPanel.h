#pragma once

#include "commands/CommandId.h"
#include "commands/CommandState.h"
#include "send/SendPanelModel.h"

#include <QFrame>
#include <QPointer>

class QCheckBox;
class QScrollArea;
class QVBoxLayout;

namespace quorl
{

class AppCommands;
class BackupTickRow;
class BigActionButton;
class Browser;
class Transfers;
class ChoiceRow;
class Connections;
class PanelRow;
class SegmentedPicker;
class SendStore;

// Ties the "back up with every copy and move" switch to the store, as the panel and the destinations
// settings both show it: it turns backups on and off, follows the store and is off while no backup
// location is set up.
void bindBackupSwitch(QCheckBox *backupSwitch, SendStore &store);

// What the send panel shows and runs: the browser's photos, the transfers that copy, move and export them,
// the store of destinations, backups and export choices, and the commands of its buttons and rows.
struct SendPanelParts {
    Browser &browser;
    Transfers &transfers;
    SendStore &store;
    // Whether the destination and backup folders are there, as the rows show it.
    Connections &connections;
    const AppCommands &commands;
};

// The send panel in its popup: the scope, the copy/move target with Copy and Move, the backup section,
// the export options with Export, the folder's rejects and the way to the destinations settings. Its two
// choices last only while it is shown; it closes before any action runs. It follows the browser and the
// store while it is shown, and the whole panel is inactive while a transfer runs.
class SendPanel : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kWidth = 440;
    static constexpr int kMaxScrollHeight = 560;

    explicit SendPanel(const SendPanelParts &parts, QWidget *parent = nullptr);

    const SendPanelModel &model() const { return m_model; }

    // Shows the panel below anchor (global coordinates), centred on it and kept on its screen.
    void popUp(const QRect &anchor);

    SegmentedPicker *scopePicker() const { return m_scopes; }

    const QList<ChoiceRow *> &choiceRows() const { return m_choiceRows; }

    BigActionButton *copyButton() const { return m_copy; }

    BigActionButton *moveButton() const { return m_move; }

    BigActionButton *exportButton() const { return m_export; }

    PanelRow *rejectsRow() const { return m_rejects; }

    PanelRow *editDestinationsRow() const { return m_editDestinations; }

    // What the panel's commands read now: the application's state with the panel's photos, the noun of
    // its scope and its destination as the target of Copy, Move and Export.
    CommandState commandState() const;

    // Closes the panel, then runs the command on a later turn, once the popup is gone: with the state of the
    // moment then (the rows at the panel's foot), or with the panel's own (its buttons).
    void runCommand(CommandId id);
    void runCommand(CommandId id, const CommandState &state);

protected:
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    BigActionButton *commandButton(CommandId id, const QString &systemImage);
    QWidget *actionSection(const QString &title, QWidget *content, QWidget *button);
    QWidget *choiceList();
    QWidget *backupSection();
    QWidget *exportOptions();
    void refresh();
    void refreshChoices();
    void refreshBackups();
    void fitScrollArea();
    void orderTabs();

    const AppCommands &m_commands;
    Browser &m_browser;
    Transfers &m_transfers;
    SendStore &m_store;
    Connections &m_connections;
    SendPanelModel m_model;
    QRect m_anchor;
    SegmentedPicker *m_scopes = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_choiceBox = nullptr;
    QVBoxLayout *m_choices = nullptr;
    QList<ChoiceRow *> m_choiceRows;
    QList<SendPanelModel::Choice> m_rowChoices;
    QCheckBox *m_backupSwitch = nullptr;
    QVBoxLayout *m_backupRows = nullptr;
    QList<BackupTickRow *> m_backupTicks;
    QWidget *m_backupNote = nullptr;
    QWidget *m_backupSummary = nullptr;
    BigActionButton *m_copy = nullptr;
    BigActionButton *m_move = nullptr;
    QList<QWidget *> m_exportControls;
    // Guarded: rows made again for new destinations or backups leave it until the refresh orders it anew,
    // and a focused control disabled meanwhile walks it.
    QList<QPointer<QWidget>> m_tabChain;
    BigActionButton *m_export = nullptr;
    PanelRow *m_rejects = nullptr;
    PanelRow *m_editDestinations = nullptr;
};

} // namespace quorl
