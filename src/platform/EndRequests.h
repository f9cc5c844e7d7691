#pragma once

// The requests to end the process that reach it as signals: SIGTERM when the session ends (the service
// manager stopping the user's services at logout, or `kill`), SIGHUP when the terminal Quorl was started
// from closes, SIGINT from Ctrl+C in it. Left to their default, they end the process at once, and the
// ratings, turns and moves still queued, and an undo waiting for them, never reach the disk. While a watch
// exists, each such signal becomes received() on the main thread instead, so that the application can end
// the way Quit does; a signal ignored when the watch starts (nohup) stays ignored. A second signal of the same kind
// while the first is handled is the same request.
//
// Signal dispositions belong to the process: one watch at a time, made on the main thread; it puts the
// earlier dispositions back when it goes.

#include <QObject>

#include <array>
#include <csignal>

class QSocketNotifier;

namespace quorl
{

class EndRequests : public QObject
{
    Q_OBJECT

public:
    explicit EndRequests(QObject *parent = nullptr);
    ~EndRequests() override;
    EndRequests(const EndRequests &) = delete;
    EndRequests &operator=(const EndRequests &) = delete;

    // Whether the signals are watched: false when the pipe could not be made (the defaults stay then).
    bool isWatching() const { return m_notifier != nullptr; }

Q_SIGNALS:
    void received(int signal);

private:
    void readSignals();

    std::array<int, 2> m_pipe{-1, -1};
    QSocketNotifier *m_notifier = nullptr;
    std::array<struct sigaction, 3> m_previous{};
};

} // namespace quorl
