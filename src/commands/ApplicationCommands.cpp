/*
 * Declares the application-wide commands: undo and redo, the text editing group, About, update
 * checks, Settings, Close Window and Quit, followed by the tray rows. Each entry pairs a command
 * description with a perform function. The description holds the id, a title function, an optional
 * shortcut and scope, and shown and enabled tests on the state S. The perform function acts
 * through the ApplicationServices handle, mostly by calling the shell or the undo history.
 * applicationCommands appends the application entries first and the tray entries after them.
 */
#include "commands/ApplicationCommands.h"

#include "browserstate/UndoHistory.h"
#include "shell/Shell.h"

namespace quorl::CommandTable
{

namespace
{

using Commands = Declarations<ApplicationServices>;

void addApplication(Commands &list)
{
    list.append({.command = {.id = Id::undo,
                     .title =
                         [](const S &s, int) {
                             return s.undoTitle;
                         },
                     .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Z),
                     .scope = Scope::application,
                     .enabled = always},
        .perform = [](const ApplicationServices &h, const S &, int) {
            // A focused text field gets the first chance at the undo; only when the shell reports
            // that none took it does the shared history undo its last step. One shortcut thus
            // serves both typing and everything the history records.
            if (!h.shell.forwardTextUndo(false))
                h.undoHistory.undo();
        }});
    list.append({.command = {.id = Id::redo,
                     .title =
                         [](const S &s, int) {
                             return s.redoTitle;
                         },
                     .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                     .scope = Scope::application,
                     .enabled = always},
        .perform = [](const ApplicationServices &h, const S &, int) {
            // Redo follows the same order, passing true to mark the request as a redo.
            if (!h.shell.forwardTextUndo(true))
                h.undoHistory.redo();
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

    // These four entries set no scope, unlike the rest, and are enabled only while a text field
    // has focus.
    for (const auto &t : textEdits) {
        list.append({.command = {.id = t.id,
                         .title = titled(t.title),
                         .shortcut = t.key,
                         .enabled =
                             [](const S &s) {
                                 return s.textFieldFocused;
                             }},
            .perform = [edit = t.edit](const ApplicationServices &h, const S &, int) {
                h.shell.editText(edit);
            }});
    }
    list.append(
        {.command = {.id = Id::about, .title = titled("About Quorl"), .scope = Scope::application, .enabled = always},
            .perform = [](const ApplicationServices &h, const S &, int) {
                h.shell.showAbout();
            }});
    list.append({.command = {.id = Id::checkForUpdates,
                     .title = titled("Check for Updates…"),
                     .scope = Scope::application,
                     .enabled = always},
        .perform = [](const ApplicationServices &h, const S &, int) {
            h.shell.checkForUpdates();
        }});
    // The send panel's way to its destinations opens the same window, under the name of what it is for there.
    const auto settingsTitle = [](const S &s, int) {
        // From the send panel's menu this reads "Edit destinations…"; anywhere else it reads
        // "Settings…". Both call the same openSettings.
        return s.target.kind == MenuTarget::Kind::sendPanel ? fixed("Edit destinations…") : fixed("Settings…");
    };
    list.append({.command = {.id = Id::settings,
                     .title = settingsTitle,
                     .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Comma),
                     .scope = Scope::application,
                     .enabled = always},
        .perform = [](const ApplicationServices &h, const S &, int) {
            h.shell.openSettings();
        }});
    // The desktop's standard Close: the window in front, the main window as much as Settings or the import.
    list.append({.command = {.id = Id::closeWindow,
                     .title = titled("Close Window"),
                     .shortcut = QKeySequence(Qt::CTRL | Qt::Key_W),
                     .scope = Scope::application,
                     .enabled = always},
        .perform = [](const ApplicationServices &h, const S &, int) {
            // Acts on whichever window is active, so the same shortcut closes Settings, the import
            // window or the main window.
            h.shell.closeActiveWindow();
        }});
    // The application's one way out, which asks first while a copy or an import runs.
    list.append({.command = {.id = Id::quit,
                     .title = titled("Quit Quorl"),
                     .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Q),
                     .scope = Scope::application,
                     .enabled = always},
        .perform = [](const ApplicationServices &h, const S &, int) {
            h.shell.quit();
        }});
}

// The tray's rows keep Quorl reachable while no window is open.
void addTray(Commands &list)
{
    // Only this tray row has a shown test, so Show Progress appears only while the tray state
    // reports a send job.
    list.append({.command = {.id = Id::showProgress,
                     .title = titled("Show Progress"),
                     .scope = Scope::application,
                     .shown =
                         [](const S &s) {
                             return s.tray.sendJob;
                         },
                     .enabled = always},
        .perform = [](const ApplicationServices &h, const S &, int) {
            h.shell.showWindow(Scene::progress, false);
        }});
    list.append({.command = {.id = Id::openMainWindow,
                     .title = titled("Open Quorl"),
                     .scope = Scope::application,
                     .enabled = always},
        .perform = [](const ApplicationServices &h, const S &, int) {
            h.shell.showWindow(Scene::main, false);
        }});
    list.append({.command = {.id = Id::traySettings,
                     .title = titled("Settings…"),
                     .scope = Scope::application,
                     .enabled = always},
        .perform = [](const ApplicationServices &h, const S &, int) {
            // From the tray the application is first made a regular application and then the
            // settings window is shown. This row passes true as the second argument, where the
            // other tray rows pass false.
            h.shell.becomeRegularApplication();
            h.shell.showWindow(Scene::settings, true);
        }});
}

} // namespace

Declarations<ApplicationServices> applicationCommands()
{
    // The order of the two calls fixes the order of the returned list: application commands first,
    // then the tray rows.
    Commands list;
    addApplication(list);
    addTray(list);
    return list;
}

} // namespace quorl::CommandTable
