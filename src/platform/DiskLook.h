#pragma once

// The window's looks at the disk: what a folder is, what it holds, asked by a click, a start or a menu and
// waited for without the window waiting. Each look runs on the disk looks' lane (a thread of its own, never
// joined) and comes back on the main thread with its answer, or without one once the disk looks' time limit
// passed: a sleeping share or a stopped FUSE daemon holds the look's own thread and nothing else, and the
// window says the folder did not answer. Nothing comes back once the asker went; a late answer is dropped.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace quorl
{

// What a look at a path found.
enum class PathLook {
    folder, // a folder (a link to one included)
    file, // something that is not a folder
    missing, // nothing there, or nothing that can be reached (a drive gone)
    noAnswer, // its disk did not answer within the time limit (a share asleep, a FUSE daemon stopped)
};

// What a look at a path found, with the filesystem it lies on when something was there: two paths of one device
// are on one filesystem, so a move between them is a rename.
struct PathFound {
    PathLook look = PathLook::missing;
    std::optional<quint64> device; // st_dev, for a folder or a file found
};

namespace DiskLook
{

// How long a look waits for its answer: the disk looks' limit (kDiskLookLimit), or what a test set.
std::chrono::milliseconds limit();
// Tests shorten the limit; returns the one before.
std::chrono::milliseconds setLimit(std::chrono::milliseconds limit);

// Tests stand for a disk that stops answering with a hold made on the look's own thread before it looks at a
// path (none: every look goes ahead), the window's looks and a backup's alike. Returns the hold before.
using Hold = std::function<void(const QString &path)>;
Hold setHold(Hold hold);
// The hold now, for a look on the disk looks' lane to make before it looks (any thread).
Hold hold();

// What is at path, on the calling thread (a look's own); a path that cannot be reached is missing.
PathFound findNow(const QString &path);

namespace detail
{
// Runs work on a thread of the disk looks' lane after the hold for path; what work returns, or silent once the
// limit passed without it, runs on the main thread: exactly one of them, and neither once owner went.
void start(
    QObject *owner, const QString &path, std::function<std::function<void()>()> work, std::function<void()> silent);
void ask(QObject *owner, const QString &path, std::function<void(const PathFound &)> back);
} // namespace detail

// Runs work(path) on a thread of its own and comes back on the main thread with back(owner, its result), or with
// back(owner, nullopt) once the limit passed without an answer; nothing comes back once the owner went.
template <typename Owner, typename Work, typename Back>
void run(Owner *owner, const QString &path, Work work, Back back)
{
    using Result = std::invoke_result_t<Work &, const QString &>;
    const QPointer<Owner> self(owner);
    auto shared = std::make_shared<Back>(std::move(back));
    detail::start(
        owner,
        path,
        [path, work = std::move(work), self, shared]() mutable -> std::function<void()> {
            Result result = work(path);
            return [self, shared, result = std::move(result)]() mutable {
                if (self)
                    (*shared)(*self, std::optional<Result>(std::move(result)));
            };
        },
        [self, shared] {
            if (self)
                (*shared)(*self, std::optional<Result>());
        });
}

// Looks at what path is on a thread of its own and comes back on the main thread with back(owner, found), or
// with back(owner, {noAnswer}) once the limit passed; nothing comes back once the owner went. A look at the path
// that has been on its way for a while is joined rather than asked again, so that clicks at a share asleep pile
// up no threads.
template <typename Owner, typename Back> void find(Owner *owner, const QString &path, Back back)
{
    const QPointer<Owner> self(owner);
    detail::ask(owner, path, [self, back = std::move(back)](const PathFound &found) mutable {
        if (self)
            back(*self, found);
    });
}

// The same, with back(owner, what path is) alone.
template <typename Owner, typename Back> void at(Owner *owner, const QString &path, Back back)
{
    find(owner, path, [back = std::move(back)](Owner &self, const PathFound &found) mutable {
        back(self, found.look);
    });
}

// The folder an open panel may start in, which the panel reads on the UI thread: back(owner, folder) once the
// folder answered a look as a folder, else back(owner, an empty text) (the panel starts elsewhere); at once for
// no folder.
template <typename Owner, typename Back> void answeringFolder(Owner *owner, const QString &folder, Back back)
{
    if (folder.isEmpty()) {
        back(*owner, QString());
        return;
    }
    at(owner, folder, [folder, back = std::move(back)](Owner &self, PathLook found) mutable {
        back(self, found == PathLook::folder ? folder : QString());
    });
}

} // namespace DiskLook

} // namespace quorl
