/*
 * Declares the importing commands, all of application scope: opening the import window, importing
 * from a card the tray lists, showing a running import's progress and importing from a folder.
 * Titles and tests read the tray's cards and import percent from the CommandState, and the actions
 * drive the shell's windows and the import planner.
 */
#include "commands/ImportingCommands.h"

#include "import/ImportPlanner.h"
#include "shell/Shell.h"

namespace quorl::CommandTable
{

namespace
{

using Commands = Declarations<ImportingServices>;

void addImports(Commands &list)
{
    list.append({.command = {.id = Id::importPhotos,
                     .title = titled("Import Photos…"),
                     .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I),
                     .scope = Scope::application,
                     .enabled = always},
        .perform = [](const ImportingServices &h, const S &, int) {
            h.shell.openImportWindow();
        }});
    list.append({.command = {.id = Id::importFromCard,
                     .title =
                         [](const S &s, int card) {
                             // The card argument is an index into the tray's cards; for an index
                             // out of range, QList::value yields a default card, so the title
                             // shows an empty name.
                             return QStringLiteral("Import From “") + s.tray.cards.value(card).name
                                 + QStringLiteral("”…");
                         },
                     .scope = Scope::application,
                     .enabled =
                         [](const S &s) {
                             return !s.tray.cards.isEmpty();
                         }},
        .perform = [](const ImportingServices &h, const S &s, int card) {
            // The card as the menu listed it. Ignored by the planner while an import runs: the window then
            // shows that import.
            const TrayState::Card listed = s.tray.cards.value(card);
            // The card is handed to the planner first, and only then is the import scene shown.
            h.importPlanner.select(ImportSource{listed.url, listed.name, listed.isCard});
            h.shell.showWindow(Scene::import, false);
        }});
    list.append({.command = {.id = Id::showImportProgress,
                     .title =
                         [](const S &s, int) {
                             // With no import running, the percent falls back to 0, but the shown
                             // test hides the row in that case.
                             return QStringLiteral("Show Import Progress (%1%)").arg(s.tray.importPercent.value_or(0));
                         },
                     .scope = Scope::application,
                     .shown =
                         [](const S &s) {
                             return s.tray.importPercent.has_value();
                         },
                     .enabled = always},
        .perform = [](const ImportingServices &h, const S &, int) {
            h.shell.showWindow(Scene::import, false);
        }});
    list.append({.command = {.id = Id::importFromFolder,
                     .title = titled("Import From Folder…"),
                     .scope = Scope::application,
                     .enabled = always},
        .perform = [](const ImportingServices &h, const S &, int) {
            // The import scene is shown before the planner is asked to choose a folder.
            h.shell.showWindow(Scene::import, false);
            h.importPlanner.chooseFolder();
        }});
}

} // namespace

Declarations<ImportingServices> importingCommands()
{
    Commands list;
    addImports(list);
    return list;
}

} // namespace quorl::CommandTable
