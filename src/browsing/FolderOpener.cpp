#include "browsing/FolderOpener.h"

#include "browserstate/Browser.h"
#include "browserstate/BrowserSettings.h"
#include "browserstate/FolderTiles.h"
#include "browsing/FolderLoader.h"
#include "platform/FileOps.h"
#include "platform/PhotoFiles.h"
#include "shell/Shell.h"

namespace quorl
{

FolderOpener::FolderOpener(Browser &browser, FolderLoader &loader, Shell &shell, QObject *parent)
    : QObject(parent)
    , m_browser(browser)
    , m_loader(loader)
    , m_shell(shell)
{
}

void FolderOpener::startUp(const std::function<QString()> &picturesFolder)
{
    using namespace BrowserSettings;
    if (m_browser.favorites().isEmpty()) {
        const QString pictures = picturesFolder ? picturesFolder() : QString();
        if (!pictures.isEmpty()) {
            m_browser.setFavorites({pictures});
            m_browser.saveFavorites();
        }
    }

    // Listed on a worker, as every other folder: the window shows at once and the folder lands in it.
    if (const std::optional<QString> last = kLastFolder.stored(m_browser.defaults());
        last && !last->isEmpty() && FileOps::isDirectory(*last)) {
        m_loader.open(*last);
        return;
    }
    for (const QString &favorite : std::as_const(m_browser.favorites())) {
        if (FileOps::isDirectory(favorite)) {
            m_loader.open(favorite);
            return;
        }
    }
}

void FolderOpener::open(const QString &path)
{
    // After the load, so that a file whose folder holds no photos still ends in the loupe.
    const auto showIn = [this](ViewMode mode) {
        return [this, mode] {
            m_browser.setMode(mode);
        };
    };
    if (FileOps::isDirectory(path))
        m_loader.open(path, QString(), showIn(ViewMode::grid));
    else
        m_loader.open(withoutLastComponent(path), path, showIn(ViewMode::loupe));
    Q_EMIT activationRequested();
}

void FolderOpener::chooseFolder()
{
    const QString chosen = m_shell.chooseFolderOrPhoto(m_browser.folder());
    if (!chosen.isEmpty())
        open(chosen);
}

void FolderOpener::goTo(const QString &folder)
{
    // While another folder is being read, going back to the open one must still supersede that read.
    if (m_browser.folder() == folder && !m_loader.isLoading())
        return;
    m_browser.folderTiles().clearFolderSelection();
    m_loader.open(folder, QString(), [this] {
        m_browser.setMode(ViewMode::grid);
    });
}

} // namespace quorl
