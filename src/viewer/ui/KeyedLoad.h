#pragma once

#include "viewer/CancelFlag.h"

#include <QFuture>
#include <QImage>
#include <QObject>

#include <functional>
#include <optional>

template <typename T> class QFutureWatcher;

namespace quorl
{

// The one image load a view has running: starting a new one cancels the old, and only the newest, not
// cancelled load reports back, so an overtaken load never replaces a newer image.
class KeyedLoad
{
public:
    using Result = std::optional<QImage>;

    explicit KeyedLoad(QObject *owner)
        : m_owner(owner)
    {
    }

    ~KeyedLoad() { cancel(); }

    KeyedLoad(const KeyedLoad &) = delete;
    KeyedLoad &operator=(const KeyedLoad &) = delete;

    bool isLoading() const { return m_watcher != nullptr; }

    // Cancels the running load; whatever it still reports is no longer heard.
    void cancel();

    // begin receives the new load's cancel token and returns its future; done runs on the owner's thread
    // with the result unless the load was cancelled or overtaken meanwhile.
    void start(
        const std::function<QFuture<Result>(const CancelToken &)> &begin, std::function<void(const Result &)> done);

private:
    QObject *m_owner;
    CancelToken m_cancel;
    QFutureWatcher<Result> *m_watcher = nullptr;
};

} // namespace quorl
