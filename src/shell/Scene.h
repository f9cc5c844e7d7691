#pragma once

// The windows Quorl opens by what they show, each a scene of its own: the main window, the import window,
// the progress window of the running copies and moves, and Settings. A scene's name is its window's object
// name, which the windows' lookup (AppWindows) matches.

#include <QString>

namespace quorl
{

enum class Scene { main, import, progress, settings };

inline constexpr Scene kAllScenes[] = {Scene::main, Scene::import, Scene::progress, Scene::settings};

// "main", "import", "progress", "settings".
inline QString sceneName(Scene scene)
{
    switch (scene) {
    case Scene::main:
        return QStringLiteral("main");
    case Scene::import:
        return QStringLiteral("import");
    case Scene::progress:
        return QStringLiteral("progress");
    case Scene::settings:
        return QStringLiteral("settings");
    }
    return {};
}

} // namespace quorl
