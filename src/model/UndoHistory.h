#pragma once

// The browser's undo history: the steps of culling, rotation, copies, moves and trash, newest last, and
// the steps undone since the last new one. Each subsystem registers its own steps; undoing or redoing one
// runs its action and toasts its name unless the action reported something itself.

#include "model/UndoStep.h"

#include <QList>
#include <QObject>
#include <QString>

namespace quorl
{

class Browser;

class UndoHistory : public QObject
{
    Q_OBJECT
public:
    static constexpr int kUndoLimit = 100;

    explicit UndoHistory(Browser &browser);

    const QList<UndoStep> &undoSteps() const { return m_undoSteps; } // newest last

    void setUndoSteps(const QList<UndoStep> &value);

    const QList<UndoStep> &redoSteps() const { return m_redoSteps; } // newest last

    void setRedoSteps(const QList<UndoStep> &value);

    // Pushes a step, dropping the oldest past kUndoLimit, and ends the possibility of redo.
    void registerStep(const UndoStep &step);
    // With nothing to undo (or a transfer step while a transfer runs) they beep and do nothing.
    void undo();
    void redo();
    QString undoTitle() const; // "Undo" or "Undo " + the newest step's name
    QString redoTitle() const;

Q_SIGNALS:
    void undoStepsChanged();
    void redoStepsChanged();

private:
    Browser &m_browser;
    QList<UndoStep> m_undoSteps;
    QList<UndoStep> m_redoSteps;
};

} // namespace quorl
