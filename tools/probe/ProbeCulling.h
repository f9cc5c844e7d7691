#pragma once

// The culling, selection and undo commands of quorl-probe session.

#include "browserstate/Browser.h"

#include <QJsonObject>

#include <optional>

namespace quorl
{
class AppContext;
class Sound;
} // namespace quorl

namespace quorl::probe
{

// key K (P, X, U, 0…5, left/right/up/down, shift+ARROW), click NAME [ctrl|shift], select-all, rate N, undo,
// redo, trash NAME. none when the command is none of these; otherwise whether it was understood.
std::optional<bool> runCullingCommand(AppContext &context, const QString &command, const QString &argument);

// Adds the undo and redo menu titles, the toast on screen and the beeps so far to a dumped state.
void addCullingState(QJsonObject &state, const Browser &browser, const Sound &sound);

} // namespace quorl::probe
