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
// have the disk looks' time limit, and the panel waits for them no longer than kPanelStartPatience; while they run
// the window paints and answers, and input waits for the panel.
QString lookedPanelStart(DiskLooks &looks, const QString &asked, const QString &openFolder);
inline constexpr std::chrono::milliseconds kPanelStartPatience{1000};

// Runs the dialog modally, starting in start; an empty result means cancelled.
QString chooseFolderOrImage(QWidget *parent, const QString &start);
// A folder dialog that allows several folders, prompt "Add to Favorites", starting in start; empty when
// cancelled.
QStringList chooseFolders(QWidget *parent, const QString &start);

} // namespace quorl
