// The commands of the application and its windows: undo and redo, the Quorl menu, and the tray's menu.

#include "browserstate/Browser.h"
#include "browserstate/UndoHistory.h"
#include "commands/CommandTable.h"
#include "import/ImportPlanner.h"
#include "shell/Shell.h"

namespace quorl::CommandTable
{

namespace
{

void addApplication(Commands &list)
{
    list.append({.id = Id::undo,
        .title =
            [](const S &s, int) {
                return s.undoTitle;
            },
        .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Z),
        .scope = Scope::application,
        .enabled = always,
        .perform =
            [](AppContext &h, const S &, int) {
                if (!h.shell().forwardTextUndo(false))
                    h.browser().undoHistory().undo();
            }});
    list.append({.id = Id::redo,
        .title =
            [](const S &s, int) {
                return s.redoTitle;
            },
        .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
        .scope = Scope::application,
        .enabled = always,
        .perform =
            [](AppContext &h, const S &, int) {
                if (!h.shell().forwardTextUndo(true))
                    h.browser().undoHistory().redo();
            }});

    // The desktop's standard editing group, for the text field being typed in. Without one their keys are the
    // key router's in the main and full-screen windows: Ctrl+C copies the photo, Ctrl+A selects all photos.
    const struct {
        Id id;
        const char *title;
        QKeySequence key;
        Shell::TextEdit edit;
    } textEdits[] = {
        {Id::cutText, "Cut", QKeySequence(Qt::CTRL | Qt::Key_X), Shell::TextEdit::cut},
        {Id::copyText, "Copy", QKeySequence(Qt::CTRL | Qt::Key_C), Shell::TextEdit::copy},
        {Id::pasteText, "Paste", QKeySequence(Qt::CTRL | Qt::Key_V), Shell::TextEdit::paste},
        {Id::selectAllText, "Select All", QKeySequence(Qt::CTRL | Qt::Key_A), Shell::TextEdit::selectAll},
    };

    for (const auto &t : textEdits) {
        list.append({.id = t.id,
            .title = titled(t.title),
            .shortcut = t.key,
            .enabled =
                [](const S &s) {
                    return s.textFieldFocused;
                },
            .perform =
                [edit = t.edit](AppContext &h, const S &, int) {
                    h.shell().editText(edit);
                }});
    }
    list.append({.id = Id::about,
        .title = titled("About Quorl"),
        .scope = Scope::application,
        .enabled = always,
        .perform = [](AppContext &h, const S &, int) {
            h.shell().showAbout();
        }});
    list.append({.id = Id::checkForUpdates,
        .title = titled("Check for Updates…"),
        .scope = Scope::application,
        .enabled = always,
        .perform = [](AppContext &h, const S &, int) {
            h.shell().checkForUpdates();
        }});
    // The send panel's way to its destinations opens the same window, under the name of what it is for there.
    const auto settingsTitle = [](const S &s, int) {
        return s.target.kind == MenuTarget::Kind::sendPanel ? fixed("Edit destinations…") : fixed("Settings…");
    };
    list.append({.id = Id::settings,
        .title = settingsTitle,
        .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Comma),
        .scope = Scope::application,
        .enabled = always,
        .perform = [](AppContext &h, const S &, int) {
            h.shell().openSettings();
        }});
    // The desktop's standard Close: the window in front, the main window as much as Settings or the import.
    list.append({.id = Id::closeWindow,
        .title = titled("Close Window"),
        .shortcut = QKeySequence(Qt::CTRL | Qt::Key_W),
        .scope = Scope::application,
        .enabled = always,
        .perform = [](AppContext &h, const S &, int) {
            h.shell().closeActiveWindow();
        }});
    // The application's one way out, which asks first while a copy or an import runs.
    list.append({.id = Id::quit,
        .title = titled("Quit Quorl"),
        .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Q),
        .scope = Scope::application,
        .enabled = always,
        .perform = [](AppContext &h, const S &, int) {
            h.shell().quit();
        }});
}

// The tray's rows keep Quorl reachable while no window is open: they open the windows and start imports.
void addTray(Commands &list)
{
    list.append({.id = Id::importFromCard,
        .title =
            [](const S &s, int card) {
                return QStringLiteral("Import From “") + s.tray.cards.value(card).name + QStringLiteral("”…");
            },
        .scope = Scope::application,
        .enabled =
            [](const S &s) {
                return !s.tray.cards.isEmpty();
            },
        .perform =
            [](AppContext &h, const S &s, int card) {
                // The card as the menu listed it. Ignored by the planner while an import runs: the window then
                // shows that import.
                const TrayState::Card listed = s.tray.cards.value(card);
                h.importPlanner().select(ImportSource{listed.url, listed.name, listed.isCard});
                h.shell().showWindow(Scene::import, false);
            }});
    list.append({.id = Id::showImportProgress,
        .title =
            [](const S &s, int) {
                return QStringLiteral("Show Import Progress (%1%)").arg(s.tray.importPercent.value_or(0));
            },
        .scope = Scope::application,
        .shown =
            [](const S &s) {
                return s.tray.importPercent.has_value();
            },
        .enabled = always,
        .perform =
            [](AppContext &h, const S &, int) {
                h.shell().showWindow(Scene::import, false);
            }});
    list.append({.id = Id::showProgress,
        .title = titled("Show Progress"),
        .scope = Scope::application,
        .shown =
            [](const S &s) {
                return s.tray.sendJob;
            },
        .enabled = always,
        .perform =
            [](AppContext &h, const S &, int) {
                h.shell().showWindow(Scene::progress, false);
            }});
    list.append({.id = Id::importFromFolder,
        .title = titled("Import From Folder…"),
        .scope = Scope::application,
        .enabled = always,
        .perform = [](AppContext &h, const S &, int) {
            h.shell().showWindow(Scene::import, false);
            h.importPlanner().chooseFolder();
        }});
    list.append({.id = Id::openMainWindow,
        .title = titled("Open Quorl"),
        .scope = Scope::application,
        .enabled = always,
        .perform = [](AppContext &h, const S &, int) {
            h.shell().showWindow(Scene::main, false);
        }});
    list.append({.id = Id::traySettings,
        .title = titled("Settings…"),
        .scope = Scope::application,
        .enabled = always,
        .perform = [](AppContext &h, const S &, int) {
            h.shell().becomeRegularApplication();
            h.shell().showWindow(Scene::settings, true);
        }});
}

} // namespace

void addShellCommands(Commands &list)
{
    addApplication(list);
    addTray(list);
}

} // namespace quorl::CommandTable
