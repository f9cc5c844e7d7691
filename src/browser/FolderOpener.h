#pragma once

// The ways into a folder: open a folder or a photo, go to a folder, the start-up folder.

#include <QObject>
#include <QString>

#include <functional>

namespace quorl
{

class Browser;
class FolderLoader;

class FolderOpener : public QObject
{
    Q_OBJECT
public:
    // The open panel: one folder or image; empty when the user cancelled.
    using FolderChooser = std::function<QString()>;

    FolderOpener(Browser &browser, FolderLoader &loader, QObject *parent = nullptr);

    // The start-up sequence: favourites seeded with the Pictures folder (picturesFolder answers it, or an
    // empty text when the desktop names none), then the last folder or the first existing favourite opens.
    void startUp(const std::function<QString()> &picturesFolder);
    // A folder opens in the grid; a file opens its folder in the loupe with the file current.
    void open(const QString &path);
    void chooseFolder();
    // Opens the folder in the grid unless it is already the open folder.
    void goTo(const QString &folder);

    void setFolderChooser(FolderChooser chooser) { m_folderChooser = std::move(chooser); }

Q_SIGNALS:
    // open() asks the application shell to come to the front.
    void activationRequested();

private:
    Browser &m_browser;
    FolderLoader &m_loader;
    FolderChooser m_folderChooser;
};

} // namespace quorl
