#pragma once

#include "send/SendPanelModel.h"

#include <QFrame>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace quorl
{

class Browser;
class SendStore;

// Ties the "back up with every copy and move" switch to the store, as the panel and the destinations
// settings both show it: it turns backups on and off, follows the store and is off while no backup
// location is set up.
void bindBackupSwitch(QCheckBox *backupSwitch, SendStore &store);

// The send panel in its popup: the scope, the copy/move target with Copy and Move, the backup summary,
// Export, the folder's rejects and the way to the destinations settings. Its two choices last only while
// it is shown; it closes before any action runs.
class SendPanel : public QFrame
{
    Q_OBJECT
public:
    SendPanel(Browser &browser, SendStore &store, QWidget *parent = nullptr);

    const SendPanelModel &model() const { return m_model; }

    void popUp(const QPoint &globalTopLeft);

    QPushButton *copyButton() const { return m_copy; }

    QPushButton *moveButton() const { return m_move; }

    QPushButton *exportButton() const { return m_export; }

    QPushButton *rejectsButton() const { return m_rejects; }

    // Closes the panel, then runs the action on a later turn, once the popup is gone.
    void run(std::function<void(const SendPanelModel &)> action);

private:
    void rebuild();
    QWidget *exportOptions();

    Browser &m_browser;
    SendStore &m_store;
    SendPanelModel m_model;
    QVBoxLayout *m_scopes = nullptr;
    QVBoxLayout *m_choices = nullptr;
    QVBoxLayout *m_backupRows = nullptr;
    QPushButton *m_copy = nullptr;
    QPushButton *m_move = nullptr;
    QPushButton *m_export = nullptr;
    QPushButton *m_rejects = nullptr;
};

} // namespace quorl
