#pragma once

#include <QString>

#include <functional>

namespace quorl
{

// One entry of the browser's undo history: the name shown after "Undo " or "Redo ", and the two actions
// that revert and repeat the change. The history's behaviour lives with the undo operations.
struct UndoStep {
    QString name;
    std::function<void()> undo;
    std::function<void()> redo;
};

} // namespace quorl
