#pragma once

// The work Quorl does off the UI thread, declared in one place: which lanes there are, which of them take the
// disk's writes in the user's order, and which lane's work waits for what another lane was asked before it.
// The context owns one Lanes and hands it to the services; the queues behind the lanes are the process's,
// so that two writes of one file keep their order whichever context asks for them.

#include "platform/Dispatch.h"

#include <QPointer>

#include <functional>
#include <type_traits>
#include <utility>

namespace quorl
{

enum class Lane {
    // Sidecar writes and lossless turns, one at a time in the order asked: each turn reads the orientation the
    // one before wrote, a second rating of a photo lands after the first. Finished before the process ends.
    photoFiles,
    // Photos' files out of their folder (to the Trash) and back, one at a time; after the photo files' work
    // asked before (a rating pressed just before Delete goes to the Trash with its photo). Finished before the
    // process ends.
    departures,
    // Folder listings; after the departures asked before, so that a photo on its way out is never listed again.
    folderReads,
    // Copies and moves to other folders; after the photo files' work asked before, so a photo leaves with the
    // rating pressed just before.
    transfers,
    // Side tasks of what the user looks at now (a drop's check, a folder's subfolders, a photo's details).
    interactive,
    // An import's copies from a card or a folder and the card's eject: long work the user watches in the
    // import window, in no order with the browser's file work.
    imports,
    // Long or low work nobody waits for (the desktop picture, cloud state, volumes).
    background,
    // Looks at the destination and backup folders the views show as connected or not; a few at once, so that
    // one sleeping disk holds its own look, not the others'.
    connectionChecks,
};

class Lanes
{
public:
    Lanes() = default;
    Lanes(const Lanes &) = delete;
    Lanes &operator=(const Lanes &) = delete;

    // The queue a lane's work runs on (tests hold it to stage a race).
    static WorkQueue &queue(Lane lane);

    // Runs work on the lane once the work of the lane it follows, asked before now, has ended.
    void run(Lane lane, std::function<void()> work) const;

    // Runs work on the lane, then back(owner, its result) — or back(owner) when it returns nothing — on the
    // main thread, unless the owner went meanwhile.
    template <typename Owner, typename Work, typename Back>
    void run(Lane lane, Owner *owner, Work work, Back back) const
    {
        run(lane, thenBack(owner, std::move(work), std::move(back)));
    }

    // The same way back for work that runs off the lanes (a queue or a thread of its own): the work to hand
    // to it, which runs work and then back(owner, its result) — or back(owner) — on the main thread, unless
    // the owner went meanwhile.
    template <typename Owner, typename Work, typename Back>
    static std::function<void()> thenBack(Owner *owner, Work work, Back back)
    {
        return [self = QPointer<Owner>(owner), work = std::move(work), back = std::move(back)]() mutable {
            if constexpr (std::is_void_v<std::invoke_result_t<Work &>>) {
                work();
                Dispatch::toMain([self, back]() mutable {
                    if (self)
                        back(*self);
                });
            } else {
                auto result = work();
                Dispatch::toMain([self, back, result = std::move(result)]() mutable {
                    if (self)
                        back(*self, std::move(result));
                });
            }
        };
    }

    // Blocks until the lanes finished before the process ends have run everything queued on them (the main
    // thread's callbacks of that work are Dispatch::settle()'s). Also run by exit() itself, on the paths that
    // never return to main(): what was queued for the disk is written before the process ends.
    static void finish();
};

} // namespace quorl
