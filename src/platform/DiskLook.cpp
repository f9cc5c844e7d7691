#include "platform/DiskLook.h"

#include "platform/Dispatch.h"
#include "platform/Lanes.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QTimer>

#include <vector>

#include <sys/stat.h>

namespace quorl
{

namespace
{

struct Settings {
    QMutex lock;
    std::chrono::milliseconds limit = kDiskLookLimit;
    DiskLook::Hold hold;
};

Settings &settings()
{
    static auto *s = new Settings;
    return *s;
}

// A look on its way this long waits for a disk that is slow or asleep: a later ask at its path joins it rather
// than starting another, since another look would only wait beside it. A younger one may predate a change the
// asker made (a folder removed a moment before a click): the ask looks afresh.
constexpr std::chrono::milliseconds kJoinedAfter{100};

// One look at a path on its way, joined by the asks for the same path that come once it waited a while, until it
// answers. Main thread only.
struct PathAsk {
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    std::vector<std::function<void(const PathFound &)>> waiting;
};

QHash<QString, std::shared_ptr<PathAsk>> &onTheirWay()
{
    static QHash<QString, std::shared_ptr<PathAsk>> asks;
    return asks;
}

// Calls answer(what path is) on the main thread once the look at path answers; never when it does not.
void askAbout(const QString &path, std::function<void(const PathFound &)> answer)
{
    QHash<QString, std::shared_ptr<PathAsk>> &asks = onTheirWay();
    if (const std::shared_ptr<PathAsk> ask = asks.value(path);
        ask && std::chrono::steady_clock::now() - ask->started >= kJoinedAfter) {
        ask->waiting.push_back(std::move(answer));
        return;
    }
    auto ask = std::make_shared<PathAsk>();
    ask->waiting.push_back(std::move(answer));
    asks.insert(path, ask);
    Lanes::ofProcess().queue(Lane::diskLooks).async([path, ask, hold = DiskLook::hold()] {
        if (hold)
            hold(path);
        const PathFound found = DiskLook::findNow(path);
        Dispatch::toMain([path, ask, found] {
            QHash<QString, std::shared_ptr<PathAsk>> &asks = onTheirWay();
            if (asks.value(path) == ask)
                asks.remove(path);
            for (const std::function<void(const PathFound &)> &answer : ask->waiting)
                answer(found);
        });
    });
}

} // namespace

namespace DiskLook
{

std::chrono::milliseconds limit()
{
    Settings &all = settings();
    QMutexLocker lock(&all.lock);
    return all.limit;
}

std::chrono::milliseconds setLimit(std::chrono::milliseconds limit)
{
    Settings &all = settings();
    QMutexLocker lock(&all.lock);
    std::swap(all.limit, limit);
    return limit;
}

Hold setHold(Hold hold)
{
    Settings &all = settings();
    QMutexLocker lock(&all.lock);
    std::swap(all.hold, hold);
    return hold;
}

Hold hold()
{
    Settings &all = settings();
    QMutexLocker lock(&all.lock);
    return all.hold;
}

PathFound findNow(const QString &path)
{
    struct stat st {
    };

    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {S_ISDIR(st.st_mode) ? PathLook::folder : PathLook::file, quint64(st.st_dev)};
}

namespace detail
{

void start(
    QObject *owner, const QString &path, std::function<std::function<void()>()> work, std::function<void()> silent)
{
    // Both ends come back on the main thread: whichever comes first settles the look, the other finds it settled.
    auto settled = std::make_shared<bool>(false);
    const QPointer<QObject> self(owner);
    QTimer::singleShot(limit(), owner, [settled, silent] {
        if (*settled)
            return;
        *settled = true;
        silent();
    });
    Lanes::ofProcess()
        .queue(Lane::diskLooks)
        .async([path, work = std::move(work), settled, self, hold = DiskLook::hold()]() mutable {
            if (hold)
                hold(path);
            std::function<void()> answered = work();
            Dispatch::toMain([settled, self, answered = std::move(answered)] {
                if (*settled || !self)
                    return;
                *settled = true;
                answered();
            });
        });
}

void ask(QObject *owner, const QString &path, std::function<void(const PathFound &)> back)
{
    auto settled = std::make_shared<bool>(false);
    const QPointer<QObject> self(owner);
    const auto answer = [settled, self, back = std::move(back)](const PathFound &found) {
        if (*settled || !self)
            return;
        *settled = true;
        back(found);
    };
    QTimer::singleShot(limit(), owner, [answer] {
        answer({PathLook::noAnswer, std::nullopt});
    });
    askAbout(path, answer);
}

} // namespace detail

} // namespace DiskLook

} // namespace quorl
