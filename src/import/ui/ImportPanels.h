#pragma once

// The library folder rows of the import window and the import settings, and the folder panel they ask
// through the shell.

class QCheckBox;
class QWidget;

namespace quorl
{

class ImportSettings;
class SettingsGroup;
class SettingsRow;
class Shell;

namespace ImportPanels
{

// Asks for the photo library folder (or the video one) starting where it is now, and stores the choice.
void chooseLibraryFolder(Shell &shell, ImportSettings &settings, bool videos);

// The library folder rows the import window and the import settings share: Photos with its Change…
// button, the separateVideos switch and, in videosPart under it, Videos with its own Change… button.
// The caller fills in the folders and shows videosPart while the switch is on.
struct LibraryFolderRows {
    SettingsRow *photos;
    QWidget *videosPart;
    SettingsRow *videos;
};

LibraryFolderRows addLibraryFolderRows(
    SettingsGroup *group, ImportSettings &settings, Shell &shell, QCheckBox *separateVideos);

} // namespace ImportPanels

} // namespace quorl
