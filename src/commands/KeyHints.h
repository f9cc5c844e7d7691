#pragma once

// The key texts of the commands, computed from the table's keys: what tooltips, titles and alerts name
// wherever they tell the user a key. Holds no state, so that the many texts that only name a key rebuild
// with the keys alone.

#include "browserstate/BrowserTypes.h"
#include "commands/CommandId.h"

#include <QKeySequence>
#include <QString>

namespace quorl
{

// "Ctrl+Shift+I", "Alt+Up", "Ctrl+Meta+T", "Shift+F", "Delete": a key as the Linux key table writes it.
QString keyText(const QKeySequence &key);

namespace CommandSet
{

// The key a hint names: the first router key (of the argument, for a command reached by one key per
// argument), else the menu key equivalent.
QKeySequence hintKey(CommandId id, int arg = 0);
// "(P)", "(Ctrl+Shift+I)", "(Ctrl+D or Ctrl+Shift+A)": the hint that titles and tooltips show.
QString keyHint(CommandId id, int arg = 0);
// The hint of the command that sets the flag: "(P)" for a pick, "(X)" for a reject, empty for none.
QString flagKeyHint(Flag flag);

} // namespace CommandSet

} // namespace quorl
