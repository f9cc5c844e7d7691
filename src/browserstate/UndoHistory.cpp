#include "browserstate/UndoHistory.h"

#include "browserstate/Browser.h"
#include "browserstate/Toasts.h"
#include "platform/Dispatch.h"
#include "platform/Sound.h"

#include <QPointer>

#include <algorithm>
#include <utility>

namespace quorl
{

UndoHistory::UndoHistory(Browser &browser, Sound &sound)
    : QObject(&browser)
    , m_browser(browser)
    , m_sound(sound)
{
}

void UndoHistory::setUndoSteps(const QList<UndoStep> &value)
{
    // Steps hold actions, which have no equality: every assignment is a change.
    m_undoSteps = value;
    Q_EMIT undoStepsChanged();
}

void UndoHistory::setRedoSteps(const QList<UndoStep> &value)
{
    m_redoSteps = value;
    Q_EMIT redoStepsChanged();
}

quint64 UndoHistory::registerStep(UndoStep step)
{
    step.id = m_nextStep++;
    const quint64 id = step.id;
    if (!m_waiting.isEmpty())
        m_waiting.append({Waiting::Kind::step, 0, true, std::move(step), {}, {}});
    else
        push(step);
    return id;
}

void UndoHistory::revise(quint64 id, const std::optional<QString> &name)
{
    // Revised in its list, or dropped from it; a list that holds no such step is left alone.
    const auto reviseIn = [id, &name](QList<UndoStep> &steps) {
        for (qsizetype i = 0; i < steps.size(); ++i) {
            if (steps.at(i).id != id)
                continue;
            if (name)
                steps[i].name = *name;
            else
                steps.removeAt(i);
            return true;
        }
        return false;
    };
    if (QList<UndoStep> steps = m_undoSteps; reviseIn(steps)) {
        setUndoSteps(steps);
    } else if (QList<UndoStep> redo = m_redoSteps; reviseIn(redo)) {
        setRedoSteps(redo);
    } else {
        for (Waiting &waiting : m_waiting) {
            if (waiting.kind != Waiting::Kind::step || !waiting.step || waiting.step->id != id)
                continue;
            if (name)
                waiting.step->name = *name;
            else
                waiting.step.reset();
            return;
        }
    }
}

void UndoHistory::undo()
{
    if (!m_waiting.isEmpty()) {
        m_waiting.append({Waiting::Kind::undo, 0, true, std::nullopt, {}, {}});
        markTakenBack();
        return;
    }
    undoNow();
}

void UndoHistory::redo()
{
    if (!m_waiting.isEmpty()) {
        m_waiting.append({Waiting::Kind::redo, 0, true, std::nullopt, {}, {}});
        markTakenBack();
        return;
    }
    redoNow();
}

void UndoHistory::markTakenBack()
{
    // The steps the waiting entries will push, in order (none: a step that is not an expected place's, or one
    // the history holds already), and those the undos among them will have taken back.
    QList<Waiting *> pushed;
    QList<Waiting *> undone;
    for (Waiting &waiting : m_waiting) {
        switch (waiting.kind) {
        case Waiting::Kind::expected:
            if (waiting.takenBack)
                waiting.takenBack->store(false);
            if (!waiting.settled || waiting.step) {
                pushed.append(&waiting);
                undone.clear();
            }
            break;
        case Waiting::Kind::step:
        case Waiting::Kind::change:
            // A change's step is not known before it runs; its places are marked once they are taken.
            pushed.append(nullptr);
            undone.clear();
            break;
        case Waiting::Kind::undo:
            undone.append(pushed.isEmpty() ? nullptr : pushed.takeLast());
            if (undone.last() && undone.last()->takenBack)
                undone.last()->takenBack->store(true);
            break;
        case Waiting::Kind::redo:
            pushed.append(undone.isEmpty() ? nullptr : undone.takeLast());
            if (pushed.last() && pushed.last()->takenBack)
                pushed.last()->takenBack->store(false);
            break;
        }
    }
}

void UndoHistory::afterUndos(std::function<void()> change)
{
    const bool undoWaits = std::any_of(m_waiting.cbegin(), m_waiting.cend(), [](const Waiting &waiting) {
        return waiting.kind == Waiting::Kind::undo || waiting.kind == Waiting::Kind::redo;
    });
    if (!undoWaits) {
        change();
        return;
    }
    m_waiting.append({Waiting::Kind::change, 0, true, std::nullopt, std::move(change), {}});
}

struct UndoTicket::Place {
    QPointer<UndoHistory> history;
    quint64 ticket = 0;
    bool settled = false; // main thread only
    std::shared_ptr<std::atomic<bool>> takenBack = std::make_shared<std::atomic<bool>>(false);

    ~Place()
    {
        if (settled)
            return;
        // The last copy may go on a worker, or in the middle of a callback: the place settles from the event
        // loop, where the history runs what waited behind it.
        Dispatch::toMain([history = history, ticket = ticket] {
            if (history)
                history->settleStep(ticket, std::nullopt);
        });
    }
};

UndoTicket::UndoTicket(std::shared_ptr<Place> place)
    : m_place(std::move(place))
{
}

void UndoTicket::settle(std::optional<UndoStep> step) const
{
    if (!m_place || m_place->settled)
        return;
    m_place->settled = true;
    if (m_place->history)
        m_place->history->settleStep(m_place->ticket, std::move(step));
}

std::shared_ptr<const std::atomic<bool>> UndoTicket::takenBack() const
{
    return m_place ? m_place->takenBack : std::make_shared<const std::atomic<bool>>(false);
}

UndoTicket UndoHistory::expect()
{
    auto place = std::make_shared<UndoTicket::Place>();
    place->history = this;
    place->ticket = m_nextTicket++;
    m_waiting.append({Waiting::Kind::expected, place->ticket, false, std::nullopt, {}, place->takenBack});
    return UndoTicket(std::move(place));
}

void UndoHistory::settleStep(quint64 ticket, std::optional<UndoStep> step)
{
    for (Waiting &waiting : m_waiting) {
        if (waiting.kind == Waiting::Kind::expected && waiting.ticket == ticket) {
            waiting.settled = true;
            waiting.step = std::move(step);
            runSettled();
            return;
        }
    }
}

void UndoHistory::runSettled()
{
    // Each entry leaves the queue before it runs. The places an undo, a redo or a change takes (an undo action
    // that expects a step of its own) come before what was asked after it, which waits for them.
    while (!m_waiting.isEmpty() && m_waiting.first().settled) {
        const Waiting next = m_waiting.takeFirst();
        if (next.kind == Waiting::Kind::expected || next.kind == Waiting::Kind::step) {
            if (next.step)
                push(*next.step);
            continue;
        }
        const QList<Waiting> after = std::exchange(m_waiting, {});
        if (next.kind == Waiting::Kind::undo)
            undoNow();
        else if (next.kind == Waiting::Kind::redo)
            redoNow();
        else
            next.change();
        m_waiting.append(after);
        markTakenBack();
    }
}

void UndoHistory::push(const UndoStep &step)
{
    QList<UndoStep> steps = m_undoSteps;
    steps.append(step);
    while (steps.size() > kUndoLimit)
        steps.removeFirst();
    setUndoSteps(steps);
    setRedoSteps({});
}

void UndoHistory::undoNow()
{
    if (m_undoSteps.isEmpty()) {
        m_sound.beep();
        return;
    }
    if (m_undoSteps.last().isTransfer && m_browser.isTransferring()) {
        m_sound.beep();
        return;
    }
    QList<UndoStep> steps = m_undoSteps;
    const UndoStep step = steps.takeLast();
    setUndoSteps(steps);
    Toasts &toasts = m_browser.toasts();
    const quint64 toastsBefore = toasts.serial();
    if (step.undo)
        step.undo();
    QList<UndoStep> redo = m_redoSteps;
    redo.append(step);
    setRedoSteps(redo);
    // An action that reported a failure keeps its report on screen.
    if (toasts.serial() == toastsBefore)
        toasts.show(QStringLiteral("Undo ") + step.name, Toasts::kUndoSeconds);
}

void UndoHistory::redoNow()
{
    if (m_redoSteps.isEmpty()) {
        m_sound.beep();
        return;
    }
    if (m_redoSteps.last().isTransfer && m_browser.isTransferring()) {
        m_sound.beep();
        return;
    }
    QList<UndoStep> steps = m_redoSteps;
    const UndoStep step = steps.takeLast();
    setRedoSteps(steps);
    Toasts &toasts = m_browser.toasts();
    const quint64 toastsBefore = toasts.serial();
    if (step.redo)
        step.redo();
    // No limit here: every redoable step was taken from the undo history, so it cannot grow past it.
    QList<UndoStep> undo = m_undoSteps;
    undo.append(step);
    setUndoSteps(undo);
    if (toasts.serial() == toastsBefore)
        toasts.show(QStringLiteral("Redo ") + step.name, Toasts::kUndoSeconds);
}

QString UndoHistory::undoTitle() const
{
    return m_undoSteps.isEmpty() ? QStringLiteral("Undo") : QStringLiteral("Undo ") + m_undoSteps.last().name;
}

QString UndoHistory::redoTitle() const
{
    return m_redoSteps.isEmpty() ? QStringLiteral("Redo") : QStringLiteral("Redo ") + m_redoSteps.last().name;
}

} // namespace quorl
