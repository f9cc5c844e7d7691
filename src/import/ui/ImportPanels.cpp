#include "import/ui/ImportPanels.h"

#include "import/ImportModel.h"
#include "import/ImportSettings.h"
#include "send/ui/SendDialogs.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

namespace quorl::ImportPanels
{

namespace
{

std::function<QString(const FolderRequest &)> &replacement()
{
    static auto *s = new std::function<QString(const FolderRequest &)>;
    return *s;
}

QWidget *importWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("import") && window->isVisible())
            return window;
    }
    return nullptr;
}

} // namespace

QString askFolder(QWidget *parent, const FolderRequest &request)
{
    if (replacement())
        return replacement()(request);
    return runFolderPanel(parent ? parent : importWindow(), request);
}

void setFolderPanel(std::function<QString(const FolderRequest &)> panel)
{
    replacement() = std::move(panel);
}

void chooseLibraryFolder(QWidget *parent, ImportSettings &settings, bool videos)
{
    const QString folder = askFolder(parent,
        {videos ? QStringLiteral("Videos Folder") : QStringLiteral("Photos Folder"),
            QStringLiteral("Choose"),
            QString(),
            videos ? settings.videoFolder() : settings.photoFolder()});
    if (folder.isEmpty())
        return;
    if (videos)
        settings.setVideoFolder(QDir::cleanPath(folder));
    else
        settings.setPhotoFolder(QDir::cleanPath(folder));
}

void installFolderChooser(ImportModel &model)
{
    model.setFolderChooser([] {
        return askFolder(nullptr,
            {QStringLiteral("Import From Folder"),
                QStringLiteral("Choose"),
                QStringLiteral("Choose a folder with photos or videos to import (subfolders included)."),
                {}});
    });
}

} // namespace quorl::ImportPanels
