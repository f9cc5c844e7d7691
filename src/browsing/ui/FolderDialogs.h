#pragma once

// The open panels of the browser: choosing a folder or a photo to open, and folders to add as favourites.

#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <chrono>

namespace quorl
{

class Browser;
class DiskLooks;

// A dialog that accepts a folder or an image file: Open with a folder selected chooses that folder instead
// of entering it (double-click still enters it). The prompt is "Open"; the filter shows folders and photos.
class FolderOrImageDialog : public QFileDialog
{
    Q_OBJECT
public:
    explicit FolderOrImageDialog(QWidget *parent = nullptr);

    // The chosen folder or file after exec() returned Accepted; empty otherwise.
    QString chosen() const { return m_chosen; }

    void accept() override;

private:
    QString m_chosen;
};

// Where the open panel starts: the open folder, else the Pictures folder, else home; never the process's
// working directory, which means nothing to the user. It looks at the disk: a look's thread only.
QString openPanelStart(const QString &openFolder);

// Where a folder panel asked to start in asked starts, found without the UI thread touching the disk (the panel
// reads its folder on the UI thread, and a folder may lie on a share that sleeps): asked when a look finds a folder
// there, else where the user is (openPanelStart of openFolder, found by a look of its own), else home. Both looks
// have the disk looks' time limit, and the panel waits for them no longer than patience; while they run the window
// paints and answers, and input waits for the panel.
// The panel also reads, as it is made, the folders Qt's panels remember (keepPanelSettingsOwn()): each is looked at
// in the same wait, and one that did not answer in it is left out of them, so that the next panel never reads it.
inline constexpr std::chrono::milliseconds kPanelStartPatience{1000};
QString lookedPanelStart(DiskLooks &looks,
    const QString &asked,
    const QString &openFolder,
    std::chrono::milliseconds patience = kPanelStartPatience);

// Qt's folder panels remember the last folder they showed, the folders of their history and the places of their
// side bar, and read each on the UI thread as the next panel is made: Quorl's panels keep them in a file of Quorl's
// own (QtProject.conf in its settings folder), so that leaving a sleeping share out of them changes nothing another
// program remembers. Called before a panel is made; once is enough.
void keepPanelSettingsOwn();

// Ends a panel of Qt's once its answer was read: the last folder it showed, which Qt hands to the next panel made
// in the process before anything else it remembers, is forgotten, so that the next panel starts where a look found
// a folder.
void forgetPanelFolder(QFileDialog &panel);

// Runs the dialog modally, starting in start; an empty result means cancelled.
QString chooseFolderOrImage(QWidget *parent, const QString &start);
// A folder dialog that allows several folders, prompt "Add to Favorites", starting in start; empty when
// cancelled.
QStringList chooseFolders(QWidget *parent, const QString &start);

} // namespace quorl
