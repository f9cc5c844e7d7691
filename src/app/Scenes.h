#pragma once

// The application's window scenes by identifier: "main", the main window with the menu bar's commands;
// "import" and "progress", the import and progress windows, and "settings", the Settings window. At most
// one window exists per identifier: opening a scene whose window exists shows that window again. The
// full-screen viewer belongs to the scenes too.

#include <QHash>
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
    static constexpr const char *kMain = "main";
    static constexpr const char *kImport = "import";
    static constexpr const char *kProgress = "progress";
    static constexpr const char *kSettings = "settings";

    // Hands the context's windows its opener of scenes. The windows' views run their commands through
    // commands.
    Scenes(AppContext &context, const AppCommands &commands);
    ~Scenes();
    Scenes(const Scenes &) = delete;
    Scenes &operator=(const Scenes &) = delete;

    // Opens (or shows again) the scene's window and brings it forward; null for an unknown identifier. The
    // main window becomes the context's main window.
    QWidget *open(const QString &identifier);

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
    QWidget *make(const QString &identifier);
    QWidget *makeMainWindow();
    QWidget *makeSettingsWindow();

    AppContext &m_context;
    const AppCommands &m_commands;
    FullScreenController *m_fullScreen;
    QHash<QString, QPointer<QWidget>> m_windows;
};

} // namespace quorl
