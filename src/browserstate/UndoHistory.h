#pragma once

// The browser's undo history: the steps of culling, rotation, copies, moves and trash, newest last, and
// the steps undone since the last new one. Each subsystem registers its own steps; undoing or redoing one
// runs its action and toasts its name unless the action reported something itself.

#include "browserstate/UndoStep.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace quorl
{

class Browser;
class Sound;
class UndoHistory;

// A change's place in the undo history, taken when the change is asked for (UndoHistory::expect()) and settled
// with the step of what really changed once its work has run. Copies share the place, which settles once; when
// the last copy goes unsettled (its callback lost with its owner, dropped by a queue or never called), the
// place settles with no step on the main thread, so what waits behind it is never held up for good.
class UndoTicket
{
public:
    UndoTicket() = default;

    // Main thread. The first call settles; later ones do nothing.
    void settle(std::optional<UndoStep> step) const;

    // Whether an undo asked for since will take the step back as soon as it is settled (and no redo asked after
    // it brings it back): the change's work may then stop where it is, and settle with the step of what it did
    // and of what it left, which the undo then finds as it is. Read on any thread.
    std::shared_ptr<const std::atomic<bool>> takenBack() const;

private:
    friend class UndoHistory;
    struct Place;
    explicit UndoTicket(std::shared_ptr<Place> place);
    std::shared_ptr<Place> m_place;
};

class UndoHistory : public QObject
{
    Q_OBJECT
public:
    static constexpr int kUndoLimit = 100;

    UndoHistory(Browser &browser, Sound &sound);

    const QList<UndoStep> &undoSteps() const { return m_undoSteps; } // newest last

    void setUndoSteps(const QList<UndoStep> &value);

    const QList<UndoStep> &redoSteps() const { return m_redoSteps; } // newest last

    void setRedoSteps(const QList<UndoStep> &value);

    // Pushes a step, dropping the oldest past kUndoLimit, and ends the possibility of redo. Gives the step's id.
    quint64 registerStep(UndoStep step);
    // A step registered at its key, before its work told what really changed: renamed by what did, or taken out
    // of the history when nothing did (no name), wherever it is by then: to undo, to redo or waiting.
    void revise(quint64 id, const std::optional<QString> &name);
    // With nothing to undo (or a transfer step while a transfer runs) they beep and do nothing.
    void undo();
    void redo();

    // A change whose step is known only once its work has run on a worker (a turn, sidecar writes) takes
    // its place in the history when it is asked for: steps registered, and undo or redo asked for, after
    // it wait until it is settled, so the history follows the order of the user's keys whatever the disk
    // takes. The ticket settles the place with the step of what really changed, or none when nothing did
    // (and when it is lost); then what waited behind it runs, in order.
    UndoTicket expect();

    // Something waits for a place not settled yet.
    bool isWaiting() const { return !m_waiting.isEmpty(); }

    // Runs a change the user asked for (a flag, a rating, a turn) now, or, while an undo or redo asked before it
    // waits for a place, right after that undo or redo has run: the change then finds the photos and their
    // files as the undo left them (a move taken back, a photo home again), and the undo never overwrites it.
    // The change takes its own place in the history before anything asked after it.
    void afterUndos(std::function<void()> change);

    // The same for a change of owner's, dropped once the owner has gone.
    template <typename Owner> void afterUndos(Owner *owner, std::function<void()> change)
    {
        afterUndos([guard = QPointer<Owner>(owner), change = std::move(change)] {
            if (guard)
                change();
        });
    }

    QString undoTitle() const; // "Undo" or "Undo " + the newest step's name
    QString redoTitle() const;

Q_SIGNALS:
    void undoStepsChanged();
    void redoStepsChanged();

private:
    friend class UndoTicket;
    friend struct UndoTicket::Place;
    void settleStep(quint64 ticket, std::optional<UndoStep> step);

    // What waits behind an expected step that has not settled yet, in the order it was asked for.
    struct Waiting {
        enum class Kind { expected, step, undo, redo, change };
        Kind kind = Kind::step;
        quint64 ticket = 0;
        bool settled = false;
        std::optional<UndoStep> step;
        std::function<void()> change;
        std::shared_ptr<std::atomic<bool>> takenBack; // an expected place's
    };

    void push(const UndoStep &step);
    void undoNow();
    void redoNow();
    void runSettled();
    // Marks each expected place that an undo waiting behind it will take back.
    void markTakenBack();

    Browser &m_browser;
    Sound &m_sound;
    QList<UndoStep> m_undoSteps;
    QList<UndoStep> m_redoSteps;
    QList<Waiting> m_waiting;
    quint64 m_nextTicket = 1;
    quint64 m_nextStep = 1;
};

} // namespace quorl
