/*
 * Builds the library folder rows that the import window and the import settings share. Each
 * Change… button asks through the shell with chooseLibraryFolder() and stores the cleaned choice
 * in ImportSettings. The rows get no folder text here; the caller fills it in and shows
 * videosPart. The lambdas capture the shell and the settings by reference, with the group as
 * context, so both must outlive the group.
 */
#include "import/ui/ImportPanels.h"

#include "import/ImportSettings.h"
#include "shell/Shell.h"
#include "widgets/SettingsKit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace quorl::ImportPanels
{

void chooseLibraryFolder(Shell &shell, ImportSettings &settings, bool videos)
{
    const QString folder =
        shell.chooseFolder({videos ? QStringLiteral("Videos Folder") : QStringLiteral("Photos Folder"),
            QStringLiteral("Choose"),
            QString(),
            videos ? settings.videoFolder() : settings.photoFolder()});
    // An empty answer leaves the folder as it was.
    if (folder.isEmpty())
        return;
    if (videos)
        settings.setVideoFolder(QDir::cleanPath(folder));
    else
        settings.setPhotoFolder(QDir::cleanPath(folder));
}

LibraryFolderRows addLibraryFolderRows(
    SettingsGroup *group, ImportSettings &settings, Shell &shell, QCheckBox *separateVideos)
{
    LibraryFolderRows rows{};
    auto *photosChange = new QPushButton(QStringLiteral("Change…"));
    photosChange->setAccessibleName(QStringLiteral("Change Photos Folder"));
    QObject::connect(photosChange, &QPushButton::clicked, group, [&shell, &settings] {
        chooseLibraryFolder(shell, settings, false);
    });
    rows.photos = group->addRow(new SettingsRow(QStringLiteral("Photos"), QString(), photosChange));

    // The switch row and videosPart share one container, so the switch stays visible while the
    // part under it is hidden.
    auto *videos = new QWidget(group);
    auto *videosColumn = new QVBoxLayout(videos);
    videosColumn->setContentsMargins(0, 0, 0, 0);
    videosColumn->setSpacing(0);
    videosColumn->addWidget(new SettingsRow(QStringLiteral("Videos to a separate folder"), QString(), separateVideos));
    rows.videosPart = new QWidget(videos);
    auto *partColumn = new QVBoxLayout(rows.videosPart);
    partColumn->setContentsMargins(0, 0, 0, 0);
    partColumn->setSpacing(0);
    auto *videosChange = new QPushButton(QStringLiteral("Change…"));
    videosChange->setAccessibleName(QStringLiteral("Change Videos Folder"));
    QObject::connect(videosChange, &QPushButton::clicked, group, [&shell, &settings] {
        chooseLibraryFolder(shell, settings, true);
    });
    // The divider lives inside videosPart, so it hides together with the Videos row.
    partColumn->addWidget(new SettingsDivider(rows.videosPart));
    rows.videos = new SettingsRow(QStringLiteral("Videos"), QString(), videosChange, rows.videosPart);
    partColumn->addWidget(rows.videos);
    videosColumn->addWidget(rows.videosPart);
    group->addContent(videos);
    return rows;
}

} // namespace quorl::ImportPanels
