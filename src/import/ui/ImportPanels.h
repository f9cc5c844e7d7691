#pragma once

// The folder panels of the import: the source folder of "Import From Folder…", the library folders and
// the backup locations. Each runs modally; an empty result means cancelled.

#include "send/TransferState.h"

#include <functional>

class QCheckBox;
class QWidget;

namespace quorl
{

class ImportModel;
class ImportSettings;
class SettingsGroup;
class SettingsRow;

namespace ImportPanels
{

// Shows the panel over parent (or over the import window when null): folders only, one of them.
QString askFolder(QWidget *parent, const FolderRequest &request);

// Replaces the dialog (tests answer for the user); an empty function brings the dialog back.
void setFolderPanel(std::function<QString(const FolderRequest &)> panel);

// Asks for the photo library folder (or the video one) starting where it is now, and stores the choice.
void chooseLibraryFolder(QWidget *parent, ImportSettings &settings, bool videos);

// The library folder rows the import window and the import settings share: Photos with its Change…
// button, the separateVideos switch and, in videosPart under it, Videos with its own Change… button.
// The caller fills in the folders and shows videosPart while the switch is on.
struct LibraryFolderRows {
    SettingsRow *photos;
    QWidget *videosPart;
    SettingsRow *videos;
};

LibraryFolderRows addLibraryFolderRows(SettingsGroup *group, ImportSettings &settings, QCheckBox *separateVideos);

// Gives the model its "Import From Folder" panel, once for the run.
void installFolderChooser(ImportModel &model);

} // namespace ImportPanels

} // namespace quorl
