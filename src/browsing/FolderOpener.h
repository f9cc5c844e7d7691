#pragma once

// The ways into a folder: open a folder or a photo, go to a folder, the start-up folder.

#include <QObject>
#include <QString>

#include <functional>

namespace quorl
{

class Browser;
class FolderLoader;
class Shell;

class FolderOpener : public QObject
{
    Q_OBJECT
public:
    FolderOpener(Browser &browser, FolderLoader &loader, Shell &shell, QObject *parent = nullptr);

    // The start-up sequence: favourites seeded with the Pictures folder (picturesFolder answers it, or an
    // empty text when the desktop names none), then the last folder or the first existing favourite opens,
    // read on a worker as open() reads it.
    void startUp(const std::function<QString()> &picturesFolder);
    // A folder opens in the grid; a file opens its folder in the loupe with the file current. The folder
    // is read on a worker (FolderLoader::open): the state changes when it is published.
    void open(const QString &path);
    // Asks for a folder or a photo (Shell::chooseFolderOrPhoto) and opens it.
    void chooseFolder();
    // Opens the folder in the grid unless it is already the open folder; read on a worker as open().
    void goTo(const QString &folder);

Q_SIGNALS:
    // open() asks the application shell to come to the front.
    void activationRequested();

private:
    Browser &m_browser;
    FolderLoader &m_loader;
    Shell &m_shell;
};

} // namespace quorl
