#pragma once

// What the browser commands of quorl-probe share: a browser on private settings, and its state as JSON.

#include "browserstate/Browser.h"
#include "context/AppContext.h"
#include "platform/Defaults.h"
#include "shell/WindowlessShell.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

namespace quorl::probe
{

// An application context whose settings live in a temporary file, or in the file named by --settings FILE
// (the user's own settings are never read or written unless named), with its thumbnail cache in a
// temporary folder and no Pictures folder, so that nothing is opened at start. Values from --set key=value
// are stored first: a value that parses as JSON (true, 3, "x", [..]) is stored as such, anything else as
// text.
class ProbeBrowser
{
public:
    // Takes the --set and --settings options out of args; false (with a message) on a malformed one.
    bool setUp(QStringList &args);

    AppContext &context() { return *m_context; }

    Browser &browser() { return m_context->browser(); }

    // Runs the event loop until the background work of the browser (sidecar writes, moves to the Trash,
    // turns, sidecar downloads, capture dates, listings) has been handed back and applied, and the undo and
    // redo waiting for it have run.
    static void waitForBackgroundWork();

private:
    QTemporaryDir m_settingsDir;
    QTemporaryDir m_cacheDir;
    std::unique_ptr<Defaults> m_defaults;
    WindowlessShell m_shell;
    std::unique_ptr<AppContext> m_context;
};

// The state after a load or a command. Photo, companion and subfolder names are relative to the open
// folder, so that the output of a folder and of a copy of it are identical but for "folder".
QJsonObject browserState(const Browser &browser);

// Prints a JSON object, indented, keys in alphabetical order.
void printJson(const QJsonObject &object);

} // namespace quorl::probe
