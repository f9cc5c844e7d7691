#pragma once

// What the commands act on, handed to every perform: the browser, the external editors, the folder nodes, the
// windows and the application (the shell), and, for the tray's rows, the import. The application builds one
// from its long-lived objects (AppCommands); tests build their own.

namespace quorl
{

class Browser;
class CommandShell;
class EditorStore;
class FolderTree;
class ImportModel;

struct CommandHost {
    Browser &browser;
    EditorStore &editors;
    CommandShell &shell;
    FolderTree &folders;
    // The import the tray's rows act on; none where no tray menu runs its commands.
    ImportModel *imports = nullptr;
};

} // namespace quorl
