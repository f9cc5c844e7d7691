#pragma once

#include "shell/Questions.h"

#include <QWidget>

class QVBoxLayout;

namespace quorl
{

class Connections;
class SendStore;
class SettingsGroup;
class Shell;
struct SendLocation;

// The Destinations page: up to three copy and move destinations and three backup locations, the parallel
// backup switch and the export defaults. Every control writes its setting at once.
class DestinationsSettingsView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLimit = 3;

    // The folders it adds and changes are asked through the shell.
    DestinationsSettingsView(SendStore &store, Connections &connections, Shell &shell, QWidget *parent = nullptr);

    void addDestination();
    void addBackup();

private:
    void rebuildLists();
    void fillList(QVBoxLayout *rows, bool backups);
    QString choose(const FolderRequest &request);

    SendStore &m_store;
    Connections &m_connections;
    Shell &m_shell;
    QVBoxLayout *m_destinationRows = nullptr;
    QVBoxLayout *m_backupRows = nullptr;
    QString m_destinationShape;
    QString m_backupShape;
};

} // namespace quorl
