#pragma once

// A desktop of the test's own, answered from memory: the default application of each MIME type (none until
// the test or Quorl sets one, and none while no applications folder holds its desktop file), the items shown in the
// file manager (each call shows them unless the test says otherwise), the desktop pictures set (each call succeeds
// unless the test says otherwise), the taskbar's progress, the links opened (each opens unless the test says no
// application takes them), the programs started (none runs), and a clock whose timers fire only when the test moves it.
// What a window asks of it returns at once, so that no test process waits for the desktop's programs; the tests of
// those programs build a SystemDesktop on a desktop fixture instead (desktop_tests).

#include "shell/Desktop.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QStandardPaths>

#include <algorithm>
#include <optional>
#include <vector>

namespace quorl::test
{

// A clock the test moves: it reads the real time at its making (or the time the test sets) plus every step
// the test took, and its timers fire, in the order they fall due, only inside advance().
class ManualClock final : public Clock
{
public:
    void setNow(const QDateTime &now)
    {
        m_start = now;
        m_elapsed = std::chrono::milliseconds(0);
    }

    QDateTime now() override { return m_start.addMSecs(m_elapsed.count()); }

    void after(std::chrono::milliseconds delay, QObject *receiver, std::function<void()> work) override
    {
        m_timers.push_back({m_elapsed + delay, m_made++, receiver, std::move(work)});
    }

    // Moves the clock on by step, firing each timer that falls due on the way at its own time.
    void advance(std::chrono::milliseconds step)
    {
        const std::chrono::milliseconds end = m_elapsed + step;
        while (true) {
            auto next = m_timers.end();
            for (auto t = m_timers.begin(); t != m_timers.end(); ++t) {
                if (t->due <= end
                    && (next == m_timers.end() || std::pair(t->due, t->order) < std::pair(next->due, next->order)))
                    next = t;
            }
            if (next == m_timers.end())
                break;
            const Timer timer = std::move(*next);
            m_timers.erase(next);
            m_elapsed = std::max(m_elapsed, timer.due);
            if (timer.receiver)
                timer.work();
        }
        m_elapsed = end;
    }

    // Timers not fired yet, their receivers alive.
    int pending() const
    {
        return int(std::count_if(m_timers.begin(), m_timers.end(), [](const Timer &t) {
            return !t.receiver.isNull();
        }));
    }

private:
    struct Timer {
        std::chrono::milliseconds due;
        quint64 order;
        QPointer<QObject> receiver;
        std::function<void()> work;
    };

    QDateTime m_start = QDateTime::currentDateTimeUtc();
    std::chrono::milliseconds m_elapsed{0};
    quint64 m_made = 0;
    std::vector<Timer> m_timers;
};

class FakeDesktop final : public Desktop
{
public:
    void setDefault(const QString &mimeType, const QString &desktopFile)
    {
        const QMutexLocker lock(&m_lock);
        m_defaults.insert(mimeType, desktopFile);
    }

    QString defaultFor(const QString &mimeType) const
    {
        const QMutexLocker lock(&m_lock);
        return m_defaults.value(mimeType);
    }

    // As xdg-mime answers: a default whose desktop file no applications folder holds is no default.
    QStringList defaultApplications(const QStringList &mimeTypes) override
    {
        const QMutexLocker lock(&m_lock);
        QStringList answers;
        for (const QString &type : mimeTypes) {
            const QString file = m_defaults.value(type);
            const bool installed =
                !file.isEmpty() && !QStandardPaths::locate(QStandardPaths::ApplicationsLocation, file).isEmpty();
            answers.append(installed ? file : QString());
        }
        return answers;
    }

    bool setDefaultApplication(const QString &desktopFile, const QStringList &mimeTypes) override
    {
        const QMutexLocker lock(&m_lock);
        for (const QString &type : mimeTypes)
            m_defaults.insert(type, desktopFile);
        return true;
    }

    void showItems(const QStringList &paths, QObject *receiver, std::function<void(bool shown)> done) override
    {
        bool shows = false;
        {
            const QMutexLocker lock(&m_lock);
            m_shown.append(paths);
            shows = m_showsItems;
        }
        if (receiver && done)
            done(shows);
    }

    // False: nothing shows items, as on a desktop without a file manager where xdg-open finds no program.
    void setShowsItems(bool shows)
    {
        const QMutexLocker lock(&m_lock);
        m_showsItems = shows;
    }

    // Each call's items, in the order asked.
    QList<QStringList> shownItems() const
    {
        const QMutexLocker lock(&m_lock);
        return m_shown;
    }

    bool setDesktopPicture(const QString &imagePath, QString *error, bool *named) override
    {
        const QMutexLocker lock(&m_lock);
        if (named)
            *named = m_picturesTaken;
        if (!m_picturesTaken) {
            if (error)
                *error = QStringLiteral("the test's desktop takes no picture");
            return false;
        }
        m_pictures.append(imagePath);
        return true;
    }

    void setPicturesTaken(bool taken)
    {
        const QMutexLocker lock(&m_lock);
        m_picturesTaken = taken;
    }

    QStringList pictures() const
    {
        const QMutexLocker lock(&m_lock);
        return m_pictures;
    }

    void showProgress(std::optional<double> fraction) override
    {
        const QMutexLocker lock(&m_lock);
        m_progress.append(fraction);
    }

    // Every value the taskbar was told, in order.
    QList<std::optional<double>> progress() const
    {
        const QMutexLocker lock(&m_lock);
        return m_progress;
    }

    void openUrl(const QUrl &url, QObject *receiver, std::function<void(bool opened)> done) override
    {
        bool opens = false;
        {
            const QMutexLocker lock(&m_lock);
            m_urls.append(url);
            opens = m_opensUrls;
        }
        if (receiver && done)
            done(opens);
    }

    // Every link asked for, in order, whether an application took it or not.
    QList<QUrl> openedUrls() const
    {
        const QMutexLocker lock(&m_lock);
        return m_urls;
    }

    // False: no application takes a link, as on a system without a web browser.
    void setOpensUrls(bool opens)
    {
        const QMutexLocker lock(&m_lock);
        m_opensUrls = opens;
    }

    bool startProgram(const QStringList &arguments) override
    {
        const QMutexLocker lock(&m_lock);
        m_started.append(arguments);
        return m_startsPrograms;
    }

    // Each start's argument list, program first.
    QList<QStringList> startedPrograms() const
    {
        const QMutexLocker lock(&m_lock);
        return m_started;
    }

    void setStartsPrograms(bool starts)
    {
        const QMutexLocker lock(&m_lock);
        m_startsPrograms = starts;
    }

    Clock &clock() override { return m_clock; }

    ManualClock &fakeClock() { return m_clock; }

private:
    mutable QMutex m_lock;
    QHash<QString, QString> m_defaults;
    ManualClock m_clock;
    QList<QUrl> m_urls;
    bool m_opensUrls = true;
    QList<QStringList> m_started;
    bool m_startsPrograms = true;
    QList<QStringList> m_shown;
    bool m_showsItems = true;
    bool m_picturesTaken = true;
    QStringList m_pictures;
    QList<std::optional<double>> m_progress;
};

} // namespace quorl::test
