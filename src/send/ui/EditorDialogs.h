#pragma once

class QWidget;

namespace quorl
{

class EditorStore;

// Gives the editor store its open panel for choosing an application (a desktop entry among the installed
// applications, prompt "Choose Editor") and its alert for a missing one, both over the active window,
// else over window.
void installEditorDialogs(EditorStore &store, QWidget *window);

} // namespace quorl
