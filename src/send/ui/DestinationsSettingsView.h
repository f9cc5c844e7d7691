#pragma once

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace quorl
{

class SendStore;
class SettingsGroup;
struct SendLocation;

// The Destinations page: up to three copy and move destinations and three backup locations, the parallel
// backup switch and the export defaults. Every control writes its setting at once.
class DestinationsSettingsView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLimit = 3;

    struct FolderRequest {
        QString title;
        QString prompt;
        QString message;
        QString startFolder; // empty: the dialog's own default
    };

    // The chosen folder, or empty when cancelled. The page uses the desktop's folder dialog unless a test
    // installs its own answer.
    using FolderChooser = std::function<QString(const FolderRequest &request)>;

    explicit DestinationsSettingsView(SendStore &store, QWidget *parent = nullptr);

    void setFolderChooser(FolderChooser chooser) { m_chooser = std::move(chooser); }

    void addDestination();
    void addBackup();

private:
    void rebuildLists();
    void fillList(QVBoxLayout *rows, bool backups);
    QString choose(const FolderRequest &request);

    SendStore &m_store;
    FolderChooser m_chooser;
    QVBoxLayout *m_destinationRows = nullptr;
    QVBoxLayout *m_backupRows = nullptr;
    QString m_destinationShape;
    QString m_backupShape;
};

} // namespace quorl
