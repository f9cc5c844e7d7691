#pragma once

// The ways into a folder: open a folder or a photo, go to a folder, the items a launch or a second launch asked
// for, the start-up folder. Each looks at what it opens off the UI thread, with the disk looks' time limit
// (DiskLook, and FolderLoader's own look before it reads): the window goes on meanwhile, and a folder whose disk
// does not answer is not opened but named as not available. The latest way asked for wins: a choice whose looks
// are still under way when another way is asked for is dropped when they answer. Thousands of items (a large
// selection opened with Quorl) are asked for a slice at a time, the window answering between slices, and each
// answer costs the same whatever their number.

#include "platform/DiskLook.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace quorl
{

class Browser;
class FolderLoader;
class Shell;

class FolderOpener : public QObject
{
    Q_OBJECT
public:
    FolderOpener(Browser &browser, FolderLoader &loader, DiskLooks &looks, Shell &shell, QObject *parent = nullptr);

    // How many looks a choice asks for in one turn of the event loop.
    static constexpr qsizetype kLooksPerTurn = 256;

    // The start-up sequence: favourites seeded with the Pictures folder (picturesFolder answers it, or an
    // empty text when the desktop names none), then, as the looks answer, the item of the launch's that
    // OpenItems::choose picks among those that are there, else the last folder, else the first favourite that
    // is a folder, read on a worker as open() reads it. A favourite that does not answer is passed over as soon
    // as another has answered; an item or the last folder that does not answer is named as not available.
    void startUp(const std::function<QString()> &picturesFolder, const QStringList &items = {});
    // Items a second launch handed over: of those that are there, the one OpenItems::choose picks opens as
    // open() opens it; nothing when none is there.
    void openItems(const QStringList &paths);
    // A folder opens in the grid; a file (or a name no longer there) opens its folder in the loupe with the
    // file current. The folder is read on a worker (FolderLoader::open): the state changes when it is published.
    void open(const QString &path);
    // Asks for a folder or a photo (Shell::chooseFolderOrPhoto) and opens it; the panel starts in the open
    // folder, which it looks at itself off the UI thread: it is asked for at once.
    void chooseFolder();
    // Opens the folder in the grid unless it is already the open folder; read on a worker as open(). A folder
    // that is not there is opened empty, or with notThere given, notThere runs instead (the sidebar beeps); one
    // that does not answer is named as not available, and notThere runs.
    void goTo(const QString &folder, std::function<void()> notThere = {});

    // A way into a folder is under way: a start's or a launch's items being looked at to choose one, or the
    // loader looking at or reading a folder.
    bool isOpening() const;

Q_SIGNALS:
    // open() asks the application shell to come to the front.
    void activationRequested();

private:
    struct StartUp;

    void choose(const std::shared_ptr<StartUp> &start);
    void askSome(const std::shared_ptr<StartUp> &start);
    bool isLatest(const StartUp &start) const;
    void decide(const std::shared_ptr<StartUp> &start);

    Browser &m_browser;
    FolderLoader &m_loader;
    DiskLooks &m_looks;
    Shell &m_shell;
    // Raised by every choice among items asked for: one whose number is older comes back to nothing.
    quint64 m_choices = 0;
    std::shared_ptr<const StartUp> m_choice; // the latest
};

} // namespace quorl
