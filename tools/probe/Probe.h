#pragma once

#include <QStringList>

#include <functional>

namespace quorl::probe
{

// One sub-command of quorl-probe. Each lives in its own file and registers itself with
// `static const bool registered = registerCommand({...});`, so adding one never touches the others.
struct Command {
    const char *name;
    const char *usage; // "list DIR [--set key=value …] [--wait]"
    const char *summary; // one line for --help
    std::function<int(const QStringList &args)> run; // args after the command name; returns the exit code
};

bool registerCommand(Command command);

// Prints text to standard output / standard error (UTF-8, newline added).
void out(const QString &text);
void err(const QString &text);

} // namespace quorl::probe
