#pragma once

class QWidget;

namespace quorl
{

class FilePrompts;

// Gives the browser the name prompt (a message, its informative text, a name field and the buttons given
// and "Cancel") and the warning alert confirming a move to the Trash, both modal over window.
void installFilePromptDialogs(FilePrompts &prompts, QWidget *window);

} // namespace quorl
