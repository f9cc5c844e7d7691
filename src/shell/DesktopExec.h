#pragma once

// The Exec key of the desktop entries Quorl writes for itself (the login item, the entry that lets it be the
// default photo viewer): the running program named by its absolute path, whatever characters the path holds.

#include <QString>

namespace quorl::DesktopExec
{

// The program as the first argument of an Exec value, as the file holds it. A path with a character the
// desktop entry rules reserve (a space, a quote, "$", "~", …) is quoted in whole, with the four characters a
// quoted argument escapes ("\"", "`", "$", "\\") escaped; then every backslash is doubled by the string
// value's own escape rule, a line break is written as "\n" and "%" as "%%", so that no field code starts in
// it. A plain path stays as it is: some readers of the key (xdg-mime among them) take the first word as it
// stands.
QString quotedProgram(const QString &program);

} // namespace quorl::DesktopExec
