#pragma once

// The application's window scenes by identifier: "main", the main window with the menu bar's commands;
// "import" and "progress", the import and progress windows, and "settings", the Settings window. At most
// one window exists per identifier: opening a scene whose window exists shows that window again.

#include <QString>

class QWidget;

namespace quorl
{

class MainWindow;

namespace Scenes
{

inline constexpr const char *kMain = "main";
inline constexpr const char *kImport = "import";
inline constexpr const char *kProgress = "progress";
inline constexpr const char *kSettings = "settings";

// Opens (or shows again) the scene's window and brings it forward; null for an unknown identifier. The
// main and import windows hand WindowOpener this opener when they appear, and the main window becomes
// the main window reference.
QWidget *open(const QString &identifier);

// The main scene's window once it was made, else null.
MainWindow *mainWindow();

} // namespace Scenes

} // namespace quorl
