#pragma once

// The application's window scenes (Scene): the main window with the menu bar's commands, the import and
// progress windows, and the Settings window. At most one window exists per scene: opening a scene whose
// window exists shows that window again. The full-screen viewer belongs to the scenes too.

#include "shell/Scene.h"

#include <QMap>
#include <QPointer>
#include <QString>

class QWidget;

namespace quorl
{

class AppCommands;
class AppContext;
class FullScreenController;
class MainWindow;
struct GridActions;
struct PhotoViewParts;
struct SendPanelParts;
struct SidebarActions;

class Scenes
{
public:
    // Hands the context's windows its opener of scenes. The windows' views run their commands through
    // commands.
    Scenes(AppContext &context, const AppCommands &commands);
    ~Scenes();
    Scenes(const Scenes &) = delete;
    Scenes &operator=(const Scenes &) = delete;

    // Opens (or shows again) the scene's window and brings it forward. The main window becomes the
    // context's main window.
    QWidget *open(Scene scene);

    // The main scene's window once it was made, else null.
    MainWindow *mainWindow() const;

    FullScreenController &fullScreen() const { return *m_fullScreen; }

    // What the views of the scenes are built from, taken from the context; tests that build one view alone
    // take them here too, so that it gets what the application gives it.
    static PhotoViewParts photoViewParts(AppContext &c, const AppCommands &commands);
    static GridActions gridActions(AppContext &c, const AppCommands &commands);
    static SidebarActions sidebarActions(AppContext &c, const AppCommands &commands);
    static SendPanelParts sendPanelParts(AppContext &c, const AppCommands &commands);

private:
    QWidget *make(Scene scene);
    QWidget *makeMainWindow();
    QWidget *makeSettingsWindow();

    AppContext &m_context;
    const AppCommands &m_commands;
    FullScreenController *m_fullScreen;
    QMap<Scene, QPointer<QWidget>> m_windows;
};

} // namespace quorl
