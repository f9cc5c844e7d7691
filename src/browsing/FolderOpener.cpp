#include "browsing/FolderOpener.h"

#include "browserstate/Browser.h"
#include "browserstate/BrowserSettings.h"
#include "browserstate/FolderTiles.h"
#include "browserstate/Toasts.h"
#include "browsing/FolderLoader.h"
#include "shell/OpenItems.h"
#include "shell/Shell.h"

#include <QSet>
#include <QTimer>

#include <algorithm>

namespace quorl
{

// What a start, or a second launch, asked to open, in the order it is preferred, and what the looks at them
// found so far.
struct FolderOpener::StartUp {
    quint64 choice = 0; // of m_choices
    quint64 loads = 0; // the loader's loads asked for when the choice was
    QStringList items;
    QString last;
    QStringList favorites;
    QStringList asking; // every candidate once, in order
    qsizetype asked = 0; // of asking
    QSet<QString> itemsWaiting; // the items not answered yet
    QHash<QString, PathLook> found;
    // Once every item answered: those there, and the first item that did not answer.
    std::optional<QStringList> present;
    QString silent;
    bool decided = false;
};

FolderOpener::FolderOpener(Browser &browser, FolderLoader &loader, DiskLooks &looks, Shell &shell, QObject *parent)
    : QObject(parent)
    , m_browser(browser)
    , m_loader(loader)
    , m_looks(looks)
    , m_shell(shell)
{
}

void FolderOpener::startUp(const std::function<QString()> &picturesFolder, const QStringList &items)
{
    using namespace BrowserSettings;
    if (m_browser.favorites().isEmpty()) {
        const QString pictures = picturesFolder ? picturesFolder() : QString();
        if (!pictures.isEmpty()) {
            m_browser.setFavorites({pictures});
            m_browser.saveFavorites();
        }
    }
    auto start = std::make_shared<StartUp>();
    start->items = items;
    start->last = kLastFolder.stored(m_browser.defaults()).value_or(QString());
    start->favorites = m_browser.favorites();
    choose(start);
}

void FolderOpener::openItems(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    auto start = std::make_shared<StartUp>();
    start->items = paths;
    choose(start);
}

bool FolderOpener::isOpening() const
{
    const bool choosing = m_choice && !m_choice->decided && m_choice->loads == m_loader.asked();
    return choosing || m_loader.isLoading();
}

void FolderOpener::choose(const std::shared_ptr<StartUp> &start)
{
    start->choice = ++m_choices;
    start->loads = m_loader.asked();
    m_choice = start;
    // Every candidate is looked at side by side, as fast as the looks take them; each answer decides as far as it
    // can, so that a favourite on a share asleep holds the start only while nothing before it answered.
    QStringList all = start->items;
    if (!start->last.isEmpty())
        all.append(start->last);
    all += start->favorites;
    all.removeDuplicates();
    if (all.isEmpty()) {
        start->decided = true;
        return;
    }
    start->asking = std::move(all);
    start->itemsWaiting = QSet<QString>(start->items.cbegin(), start->items.cend());
    askSome(start);
}

bool FolderOpener::isLatest(const StartUp &start) const
{
    // A later choice, or any folder opened since, supersedes this one.
    return !start.decided && start.choice == m_choices && start.loads == m_loader.asked();
}

void FolderOpener::askSome(const std::shared_ptr<StartUp> &start)
{
    const qsizetype end = std::min(start->asking.size(), start->asked + kLooksPerTurn);
    for (; start->asked < end; ++start->asked) {
        const QString &path = start->asking.at(start->asked);
        m_looks.at(this, path, [start, path](FolderOpener &self, PathLook found) {
            if (!self.isLatest(*start))
                return;
            start->found.insert(path, found);
            start->itemsWaiting.remove(path);
            self.decide(start);
        });
    }
    if (start->asked == start->asking.size())
        return;
    // The rest in a later turn: the window paints and answers in between.
    QTimer::singleShot(0, this, [this, start] {
        if (isLatest(*start))
            askSome(start);
    });
}

void FolderOpener::decide(const std::shared_ptr<StartUp> &start)
{
    const auto answered = [&start](const QString &path) {
        return start->found.contains(path);
    };
    const auto found = [&start](const QString &path) {
        return start->found.value(path, PathLook::missing);
    };
    // The items decide once each answered: of those there, OpenItems' choice.
    if (!start->itemsWaiting.isEmpty())
        return;
    if (!start->present) {
        start->present.emplace();
        for (const QString &item : std::as_const(start->items)) {
            if (found(item) == PathLook::folder || found(item) == PathLook::file)
                start->present->append(item);
            else if (start->silent.isEmpty() && found(item) == PathLook::noAnswer)
                start->silent = item;
        }
    }
    const QStringList &present = *start->present;
    QString silent = start->silent; // the first item, or the last folder, that did not answer
    if (!present.isEmpty()) {
        start->decided = true;
        const QString chosen = OpenItems::choose(present, [&found](const QString &path) {
            return found(path) == PathLook::folder;
        });
        open(chosen);
        return;
    }
    // Then the last folder, then the favourites, each once those before it are known not to open.
    QString chosen;
    for (const QString &folder : QStringList{start->last} + start->favorites) {
        if (folder.isEmpty())
            continue;
        if (!answered(folder))
            return;
        if (found(folder) == PathLook::folder) {
            chosen = folder;
            break;
        }
        if (folder == start->last && silent.isEmpty() && found(folder) == PathLook::noAnswer)
            silent = folder;
    }
    start->decided = true;
    if (!silent.isEmpty())
        m_browser.toasts().show(FolderLoader::notAnsweringText(silent), Toasts::kReportSeconds);
    // Listed on a worker, as every other folder: the window shows at once and the folder lands in it.
    if (!chosen.isEmpty())
        m_loader.open(chosen);
}

void FolderOpener::open(const QString &path)
{
    // After the load, so that a file whose folder holds no photos still ends in the loupe.
    const auto showIn = [this](ViewMode mode) {
        return [this, mode] {
            m_browser.setMode(mode);
        };
    };
    m_loader.openItem(path, showIn(ViewMode::grid), showIn(ViewMode::loupe));
    Q_EMIT activationRequested();
}

void FolderOpener::chooseFolder()
{
    // The panel looks at its start folder itself, off the UI thread and no longer than its patience.
    const QString chosen = m_shell.chooseFolderOrPhoto(m_browser.folder());
    if (!chosen.isEmpty())
        open(chosen);
}

void FolderOpener::goTo(const QString &folder, std::function<void()> notThere)
{
    // While another folder is being read, going back to the open one must still supersede that read.
    if (m_browser.folder() == folder && !m_loader.isLoading())
        return;
    m_browser.folderTiles().clearFolderSelection();
    std::function<void(PathLook)> instead;
    if (notThere) {
        instead = [notThere = std::move(notThere)](PathLook) {
            notThere();
        };
    }
    m_loader.open(
        folder,
        QString(),
        [this] {
            m_browser.setMode(ViewMode::grid);
        },
        std::move(instead));
}

} // namespace quorl
