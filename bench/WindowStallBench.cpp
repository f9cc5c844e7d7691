// The real window's longest stalls during bulk changes: the application built as main() builds it, its main
// window shown (offscreen), a folder of many small JPEGs opened, and the user's keys pressed at the window.
// For each action it prints the UI thread's longest stall (the longest time between two turns of the event
// loop, limit 50 ms) from the key until the change is shown, written and quiet again, and the longest time
// the key's own handling held the window; against the floor measured in the same run, the longest stall
// of the same window at rest. Actions, in a folder of 10,000 and one of 100,000 photos:
//   open the folder; select all (Ctrl+A)
//   P on all, its undo (Ctrl+Z) and redo (Ctrl+Shift+Z); X and Ctrl+Z each pressed while P is still shown
//   3 on all, its undo and redo; 4 and Ctrl+Z each pressed while 3 is still shown
//   "Move Rejects to Trash…" from the Photo menu with a fifth of the photos rejected, and its undo; the same
//   from the send panel's rejects row, and its undo
//   Delete of a tenth of the photos, and its undo
// An undo of a rating is also held against its floor (the same sidecars removed in a plain loop), and the
// time from Ctrl+Q to the end of the process's work after Ctrl+A, 4, Ctrl+Z in 20,000 photos rated 3 is held
// against the same after Ctrl+A, 4.
//
//   bench_window_stall [PHOTOS…] [CASE…] [--rounds N]
//       PHOTOS: folders of 10000 and 100000 photos by default; CASE: flag rate trash delete quit (all by
//       default); --rounds: the trash and delete cases N times over (1 by default), for the tail of their
//       stalls, which a closing table gives for each action.
// The folders are made in the working folder (the build tree: a real disk, not tmpfs) and removed after.
// The window is offscreen unless QT_QPA_PLATFORM names another platform: with xcb, under Xvfb, it is the
// real window a program that pings it sees (bench/window-stall-under-xvfb.sh).
#include "BenchSupport.h"
#include "BulkFolders.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/Scenes.h"
#include "browserstate/Browser.h"
#include "browserstate/Toasts.h"
#include "browserstate/UndoHistory.h"
#include "browsing/FolderLoader.h"
#include "browsing/FolderOpener.h"
#include "platform/Lanes.h"
#include "send/ui/SendButton.h"
#include "send/ui/SendPanel.h"
#include "send/ui/SendRows.h"

#include <QApplication>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include <time.h>

using namespace quorl;
using namespace quorl::bench;

namespace
{

// How long a bulk change is left to run before the second key: the user's quick second press.
constexpr int kSecondKeyMs = 12;
// How long the window is watched once a change is done: the late shares and repaints count too.
constexpr int kTailMs = 1000;

// The user answers "Move to Trash" to every question; Quit ends the run's event loop.
class Answers : public WindowlessShell
{
public:
    bool confirm(const Confirmation &) override { return true; }

    void endEventLoop() override { ended = true; }

    bool ended = false;
};

// A small real photo, so that the grid's thumbnails decode as they would.
QByteArray smallJpeg()
{
    return flatJpeg(QSize(600, 400), QColor(90, 120, 150), 80);
}

// On the monotonic clock, for finding an action or a turn in a profile of the run (QUORL_BENCH_DETAIL).
double monotonicSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The application, telling with QUORL_BENCH_DETAIL which deliveries held the window longest: each event
// or timer that took more than 10 ms, with its receiver (and the receiver's parent), and for each turn of the
// event loop over 30 ms, the kinds of delivery it ran with how many of each and their time, for finding a
// stall made of many small deliveries.
class Application2 : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        // The UI thread's deliveries only: workers with event loops come through here too.
        if (!m_detail || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        // Named before the delivery, which may delete the receiver.
        const char *kind = receiver->metaObject()->className();
        const QString name = receiver->objectName();
        const QObject *parent = receiver->parent();
        const char *parentKind = parent ? parent->metaObject()->className() : "-";
        const QString parentName = parent ? parent->objectName() : QString();
        const int type = event->type();
        if (type == QEvent::Timer && name == QLatin1String(StallMeter::kTickName))
            endTurn();
        // A delivery's own time leaves out the deliveries run inside it (a nested turn of the loop, a
        // sent event), which count on their own.
        m_inner.push_back(0);
        QElapsedTimer clock;
        clock.start();
        const bool result = QApplication::notify(receiver, event);
        const double ms = clock.nsecsElapsed() / 1e6;
        const double own = ms - m_inner.back();
        m_inner.pop_back();
        if (!m_inner.empty())
            m_inner.back() += ms;
        if (own > 10) {
            std::fprintf(stderr,
                "    %6.1f ms  event %d to %s \"%s\" (in %s \"%s\")\n",
                own,
                type,
                kind,
                qPrintable(name),
                parentKind,
                qPrintable(parentName));
        }
        Deliveries &d = m_turn[QByteArray(kind) + " (in " + parentKind + ") event " + QByteArray::number(type)];
        ++d.count;
        d.ms += own;
        return result;
    }

private:
    struct Deliveries {
        int count = 0;
        double ms = 0;
    };

    // The UI thread's own processor time: on a loaded machine a turn's length is mostly the wait for a core.
    static double threadCpuMs()
    {
        timespec now{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    }

    void endTurn()
    {
        const double turnMs = m_turnClock.isValid() ? m_turnClock.nsecsElapsed() / 1e6 : 0;
        const double cpuMs = threadCpuMs() - m_turnCpu;
        m_turnClock.start();
        m_turnCpu = threadCpuMs();
        if (turnMs > 30 || cpuMs > 20) {
            QList<std::pair<QByteArray, Deliveries>> kinds;
            double delivered = 0;
            int count = 0;
            for (auto it = m_turn.cbegin(); it != m_turn.cend(); ++it) {
                kinds.append({it.key(), it.value()});
                delivered += it.value().ms;
                count += it.value().count;
            }
            std::sort(kinds.begin(), kinds.end(), [](const auto &a, const auto &b) {
                return a.second.ms > b.second.ms;
            });
            std::fprintf(stderr,
                "    turn of %.1f ms (%.1f ms on a core) ending at %.6f on the monotonic clock: %d deliveries, "
                "%.1f ms in them; the longest kinds:\n",
                turnMs,
                cpuMs,
                monotonicSeconds(),
                count,
                delivered);
            const auto print = [&kinds](qsizetype most) {
                for (qsizetype i = 0; i < std::min<qsizetype>(kinds.size(), most); ++i)
                    std::fprintf(stderr,
                        "      %6.1f ms  %5d x  %s\n",
                        kinds.at(i).second.ms,
                        kinds.at(i).second.count,
                        kinds.at(i).first.constData());
            };
            print(8);
            std::sort(kinds.begin(), kinds.end(), [](const auto &a, const auto &b) {
                return a.second.count > b.second.count;
            });
            std::fprintf(stderr, "      the most frequent:\n");
            print(3);
        }
        m_turn.clear();
    }

    const bool m_detail = qEnvironmentVariableIsSet("QUORL_BENCH_DETAIL");
    std::vector<double> m_inner; // the nested deliveries' time, for each delivery running
    QHash<QByteArray, Deliveries> m_turn;
    QElapsedTimer m_turnClock;
    double m_turnCpu = 0;
};

bool lanesIdle()
{
    for (Lane lane : {Lane::photoFiles, Lane::departures, Lane::folderReads, Lane::transfers, Lane::background}) {
        if (!Lanes().queue(lane).isIdle())
            return false;
    }
    return true;
}

// The application as main() makes it, on settings and a cache of its own, with its main window shown.
class Window
{
public:
    explicit Window(const QString &home)
        : m_defaults(home + QStringLiteral("/settings.json"))
    {
        Application::Options options;
        options.cacheFolder = home + QStringLiteral("/cache");
        options.picturesFolder = [] {
            return QString();
        };
        options.answers = &answers;
        m_application = std::make_unique<Application>(m_defaults, options);
        m_application->finishLaunching();
        MainWindow *main = m_application->scenes().mainWindow();
        main->resize(1440, 900);
        main->show();
        main->activateWindow();
        if (!QTest::qWaitForWindowExposed(main) || !QTest::qWaitForWindowActive(main)) {
            std::fprintf(stderr, "window stall: the main window never appeared\n");
            std::exit(1);
        }
        m_window = main->windowHandle();
        // For a program that pings the real window (bench/window-stall-under-xvfb.sh).
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            std::fprintf(
                stderr, "the main window is X window 0x%llx\n", static_cast<unsigned long long>(main->winId()));
    }

    Application &application() { return *m_application; }

    Browser &browser() { return m_application->context().browser(); }

    UndoHistory &history() { return browser().undoHistory(); }

    bool loading() { return m_application->context().loader().isLoading(); }

    // A key at the window as the test library clicks it (the modifiers down, the key down and up, the
    // modifiers up), each event handled in a turn of its own as the window system hands them over; the
    // longest time one event's handling held the window. (Timing the test library's click would count the
    // turns it runs between the events, the shares of a change among them.)
    double press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const char ascii = QTest::keyToAscii(Qt::Key(key));
        const QString text = ascii ? QString(QChar::fromLatin1(ascii)) : QString();
        double longest = 0;
        const auto deliver = [&](QEvent::Type type, int code, Qt::KeyboardModifiers held, const QString &typed) {
            QElapsedTimer clock;
            clock.start();
            qt_handleKeyEvent(m_window, type, code, held, typed);
            longest = std::max(longest, clock.nsecsElapsed() / 1e6);
            QCoreApplication::processEvents();
        };
        const std::pair<Qt::KeyboardModifier, int> order[] = {
            {Qt::ShiftModifier, Qt::Key_Shift}, {Qt::ControlModifier, Qt::Key_Control}, {Qt::AltModifier, Qt::Key_Alt}};
        Qt::KeyboardModifiers held;
        for (const auto &[modifier, code] : order) {
            if (modifiers & modifier) {
                deliver(QEvent::KeyPress, code, held, {});
                held |= modifier;
            }
        }
        deliver(QEvent::KeyPress, key, modifiers, text);
        deliver(QEvent::KeyRelease, key, modifiers, text);
        for (auto it = std::rbegin(order); it != std::rend(order); ++it) {
            if (modifiers & it->first) {
                deliver(QEvent::KeyRelease, it->second, held, {});
                held &= ~it->first;
            }
        }
        return longest;
    }

    // Runs the Photo menu's row as the user does: the menu opens (its rows are read again), the row is chosen.
    double choosePhotoMenuRow(const QString &title)
    {
        QElapsedTimer clock;
        clock.start();
        for (QAction *bar : m_application->scenes().mainWindow()->menuBar()->actions()) {
            QMenu *menu = bar->menu();
            if (!menu || bar->text() != QStringLiteral("Photo"))
                continue;
            Q_EMIT menu->aboutToShow();
            for (QAction *row : menu->actions()) {
                if (row->text() == title) {
                    row->trigger();
                    return clock.nsecsElapsed() / 1e6;
                }
            }
        }
        std::fprintf(stderr, "window stall: no row \"%s\" in the Photo menu\n", qPrintable(title));
        std::exit(1);
    }

    // Opens the send panel as its toolbar button does and leaves it a moment to show, as a user reads it.
    void openSendPanel()
    {
        sendButton()->toggle();
        QElapsedTimer shown;
        shown.start();
        while (shown.elapsed() < 200)
            QCoreApplication::processEvents();
    }

    // Clicks the open send panel's rejects row: the panel closes and the row's command runs in the next turn.
    double pressSendPanelRejects()
    {
        SendPanel *panel = sendButton()->panel();
        if (!panel || !panel->rejectsRow()->isEnabled()) {
            std::fprintf(stderr, "window stall: the send panel's rejects row is not there to press\n");
            std::exit(1);
        }
        QElapsedTimer clock;
        clock.start();
        panel->rejectsRow()->click();
        return clock.nsecsElapsed() / 1e6;
    }

    // Ends the run as Quit does: the event loop ends, the work still asked for finishes, the windows go.
    void quit()
    {
        m_application->finishWork();
        m_application.reset();
    }

    Answers answers;

private:
    SendButton *sendButton()
    {
        auto *button = m_application->scenes().mainWindow()->findChild<SendButton *>(QStringLiteral("sendButton"));
        if (!button) {
            std::fprintf(stderr, "window stall: no send button in the main window\n");
            std::exit(1);
        }
        return button;
    }

    Defaults m_defaults;
    std::unique_ptr<Application> m_application;
    QWindow *m_window = nullptr;
};

// The longest stall and key time of one action, from its first key until done() holds and kTailMs after.
struct Measured {
    Run run;
    double keyMs = 0;
    // On the monotonic clock, for finding the action in a profile of the run (QUORL_BENCH_DETAIL).
    double startedAt = 0;
    double endedAt = 0;
};

Measured measureKeys(StallMeter &meter,
    const std::function<double()> &first,
    const std::function<double()> &second,
    const std::function<bool()> &done)
{
    Measured result;
    result.startedAt = monotonicSeconds();
    QElapsedTimer tail;
    bool secondAsked = !second;
    result.run = measure(
        meter,
        [&] {
            result.keyMs = std::max(result.keyMs, first());
            if (second) {
                QTimer::singleShot(kSecondKeyMs, [&] {
                    result.keyMs = std::max(result.keyMs, second());
                    secondAsked = true;
                });
            }
        },
        [&] {
            if (!secondAsked || !done())
                return false;
            if (!tail.isValid())
                tail.start();
            return tail.elapsed() >= kTailMs;
        });
    result.run.totalMs -= double(tail.isValid() ? tail.elapsed() : 0);
    result.endedAt = monotonicSeconds();
    return result;
}

void line(const QString &what, const Measured &m, double idleMs)
{
    std::fflush(stderr);
    std::printf("%-50s longest stall %7.1f ms  key %7.1f ms  at rest %5.1f ms  ratio %5.1fx  total %8.0f ms%s%s\n",
        qPrintable(what),
        m.run.stallMs,
        m.keyMs,
        idleMs,
        m.run.stallMs / std::max(idleMs, 0.1),
        m.run.totalMs,
        std::max(m.run.stallMs, m.keyMs) > kStallLimitMs ? "  ABOVE LIMIT" : "",
        m.run.finished ? "" : "  (never finished)");
    // Right after its line on the same stream, for a script that reads them together.
    if (qEnvironmentVariableIsSet("QUORL_BENCH_DETAIL"))
        std::printf("    (from %.6f to %.6f on the monotonic clock)\n", m.startedAt, m.endedAt);
    std::fflush(stdout);
}

// The window's longest stall at rest, for a second: the floor the stalls are held against.
double atRest(StallMeter &meter)
{
    const Run run = measure(
        meter,
        [] {},
        [clock = std::make_shared<QElapsedTimer>()] {
            if (!clock->isValid())
                clock->start();
            return clock->elapsed() >= 1000;
        });
    return run.stallMs;
}

// Removing the same sidecars in a plain loop, what an undo of a rating of photos without sidecars does.
double removalFloor(const QStringList &photos)
{
    QList<QByteArray> paths;
    paths.reserve(photos.size());
    const QByteArray text(600, ' ');
    for (const QString &photo : photos) {
        paths.append(QFile::encodeName(RatingStore::sidecarPath(photo)) + ".floor");
        const int fd = ::open(paths.last().constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, text.constData(), size_t(text.size())) != text.size())
            return -1;
        ::close(fd);
    }
    ::sync();
    QElapsedTimer clock;
    clock.start();
    for (const QByteArray &path : paths) {
        if (::unlink(path.constData()) != 0)
            return -1;
    }
    return clock.nsecsElapsed() / 1e6;
}

// The actions repeated for their tail.
const QString kMenuRejects = QStringLiteral("  \"Move Rejects to Trash…\" (Photo menu)");
const QString kUndoMenuRejects = QStringLiteral("  the menu's move undone (Ctrl+Z)");
const QString kPanelRejects = QStringLiteral("  the send panel's Move Rejects row");
const QString kUndoPanelRejects = QStringLiteral("  the panel's move undone (Ctrl+Z)");
const QString kDelete = QStringLiteral("  Delete of a tenth of the photos, selected");
const QString kUndoDelete = QStringLiteral("  the Delete undone (Ctrl+Z)");

// Each action's longest stalls over the rounds, in the order the actions first ran.
class Tally
{
public:
    void add(const QString &what, double ms)
    {
        if (!m_stalls.contains(what))
            m_order.append(what);
        m_stalls[what].push_back(ms);
    }

    void print(int photos) const
    {
        std::printf("the longest stalls of each action at %s, longest first (limit %.0f ms):\n",
            qPrintable(counted(photos, "photos")),
            kStallLimitMs);
        for (const QString &what : m_order) {
            std::vector<double> stalls = m_stalls.value(what);
            std::sort(stalls.begin(), stalls.end(), std::greater<>());
            QString list;
            for (size_t i = 0; i < std::min<size_t>(stalls.size(), 5); ++i)
                list += QString::number(stalls[i], 'f', 1) + QLatin1Char(' ');
            const auto over = std::count_if(stalls.cbegin(), stalls.cend(), [](double ms) {
                return ms > kStallLimitMs;
            });
            std::printf("%-50s %s…  median %.1f ms, %lld of %zu over the limit\n",
                qPrintable(what.trimmed()),
                qPrintable(list),
                stalls[stalls.size() / 2],
                static_cast<long long>(over),
                stalls.size());
        }
        std::fflush(stdout);
    }

private:
    QStringList m_order;
    QHash<QString, std::vector<double>> m_stalls;
};

void runFolder(
    const QString &work, int count, int rounds, StallMeter &meter, const std::function<bool(const char *)> &wanted)
{
    Tally tally;
    const QString home = work + QStringLiteral("/home-%1").arg(count);
    const QString folder = work + QStringLiteral("/photos-%1").arg(count);
    const QStringList photos = makeFiles(folder, QStringLiteral("IMG"), count, smallJpeg());
    const QStringList rejects = everyNth(photos, 5);
    const qsizetype doomedCount = everyNth(photos, 10).size();
    const QString trash = work + QStringLiteral("/data/Trash");
    ::sync();

    Window window(home);
    Browser &browser = window.browser();
    UndoHistory &history = window.history();
    const double idle = atRest(meter);
    std::printf("the main window with a folder of %s (the window at rest: longest stall %.1f ms)\n",
        qPrintable(counted(count, "photos")),
        idle);

    const auto quiet = [&window] {
        return lanesIdle() && !window.loading();
    };
    // Told by the counts, as the status bar reads them: asking for a whole table would show the rest of the
    // change at once, in the turn that asks, and the watch would measure its own question.
    const auto flagged = [&browser, &photos](Flag flag) {
        return [&browser, &photos, flag] {
            const qsizetype all = photos.size();
            return browser.count(Flag::pick) == (flag == Flag::pick ? all : 0)
                && browser.count(Flag::reject) == (flag == Flag::reject ? all : 0);
        };
    };
    const auto rated = [&browser, &photos](int rating) {
        return [&browser, &photos, rating] {
            const qsizetype all = photos.size();
            return browser.countWithMinimumRating(1) == (rating == 0 ? 0 : all)
                && (rating == 0 || browser.countWithMinimumRating(rating) == all)
                && (rating == 0 || rating == 5 || browser.countWithMinimumRating(rating + 1) == 0);
        };
    };
    const auto act = [&](const QString &what,
                         const std::function<double()> &first,
                         const std::function<double()> &second,
                         const std::function<bool()> &shown) {
        const Measured m = measureKeys(meter, first, second, [&] {
            return shown() && quiet();
        });
        line(what, m, idle);
        tally.add(what, std::max(m.run.stallMs, m.keyMs));
        return m;
    };
    const auto key = [&window](int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return [&window, k, modifiers] {
            return window.press(k, modifiers);
        };
    };
    const auto settled = [&history](qsizetype undo, qsizetype redo) {
        return [&history, undo, redo] {
            return history.undoSteps().size() == undo && history.redoSteps().size() == redo;
        };
    };
    const auto both = [](std::function<bool()> a, std::function<bool()> b) {
        return [a, b] {
            return a() && b();
        };
    };
    // Opening the folder as Ctrl+O does, until it shows every photo with rejected ones flagged.
    const auto open = [&](const QString &what, qsizetype rejected) {
        act(
            what,
            [&] {
                QElapsedTimer clock;
                clock.start();
                window.application().context().opener().open(folder);
                return clock.nsecsElapsed() / 1e6;
            },
            {},
            [&] {
                return browser.allPhotos().size() == photos.size() && browser.photos().size() == photos.size()
                    && browser.count(Flag::reject) == rejected;
            });
        history.setUndoSteps({});
        history.setRedoSteps({});
    };
    const auto selectAll = [&] {
        act(QStringLiteral("  Ctrl+A"), key(Qt::Key_A, Qt::ControlModifier), {}, [&] {
            return browser.pickedCount() == photos.size();
        });
    };

    open(QStringLiteral("open the folder"), 0);
    browser.setMode(ViewMode::grid);

    selectAll();
    if (wanted("flag")) {
        act(QStringLiteral("  P on all"), key(Qt::Key_P), {}, both(flagged(Flag::pick), settled(1, 0)));
        act(QStringLiteral("  its undo (Ctrl+Z)"),
            key(Qt::Key_Z, Qt::ControlModifier),
            {},
            both(flagged(Flag::none), settled(0, 1)));
        act(QStringLiteral("  its redo (Ctrl+Shift+Z)"),
            key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier),
            {},
            both(flagged(Flag::pick), settled(1, 0)));
        act(QStringLiteral("  U on all"), key(Qt::Key_U), {}, both(flagged(Flag::none), settled(2, 0)));
        act(QStringLiteral("  P, then X while P is shown"),
            key(Qt::Key_P),
            key(Qt::Key_X),
            both(flagged(Flag::reject), settled(4, 0)));
        act(QStringLiteral("  U, then Ctrl+Z while U is shown"),
            key(Qt::Key_U),
            key(Qt::Key_Z, Qt::ControlModifier),
            both(flagged(Flag::reject), settled(4, 1)));
        // One photo's key in a folder where every photo has a flag: it costs that photo, not the folder.
        const auto onePicked = [&browser, &photos] {
            return browser.count(Flag::pick) == 1 && browser.count(Flag::reject) == photos.size() - 1;
        };
        act(QStringLiteral("  Ctrl+Shift+A, then P on one photo"),
            key(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier),
            key(Qt::Key_P),
            both(onePicked, settled(5, 0)));
        act(QStringLiteral("  its undo (Ctrl+Z)"),
            key(Qt::Key_Z, Qt::ControlModifier),
            {},
            both(flagged(Flag::reject), settled(4, 1)));
        selectAll();
        act(QStringLiteral("  U on all"), key(Qt::Key_U), {}, both(flagged(Flag::none), settled(5, 0)));
    }
    if (wanted("rate")) {
        history.setUndoSteps({});
        history.setRedoSteps({});
        act(QStringLiteral("  3 on all"), key(Qt::Key_3), {}, both(rated(3), settled(1, 0)));
        const Measured undoRating = act(QStringLiteral("  its undo (Ctrl+Z)"),
            key(Qt::Key_Z, Qt::ControlModifier),
            {},
            both(rated(0), settled(0, 1)));
        const double removal = removalFloor(photos);
        std::printf("%-50s floor %.0f ms (the same sidecars removed in a plain loop), ratio %.2fx\n",
            "",
            removal,
            undoRating.run.totalMs / std::max(removal, 0.1));
        act(QStringLiteral("  its redo (Ctrl+Shift+Z)"),
            key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier),
            {},
            both(rated(3), settled(1, 0)));
        act(QStringLiteral("  0, then 4 while 0 is shown"),
            key(Qt::Key_0),
            key(Qt::Key_4),
            both(rated(4), settled(3, 0)));
        act(QStringLiteral("  0, then Ctrl+Z while 0 is shown"),
            key(Qt::Key_0),
            key(Qt::Key_Z, Qt::ControlModifier),
            both(rated(4), settled(3, 1)));
        act(QStringLiteral("  0 on all"), key(Qt::Key_0), {}, both(rated(0), settled(4, 0)));
        // An undo pressed while the rating's sidecars are being written: how long after Ctrl+Z its toast shows.
        QElapsedTimer sinceUndo;
        double toastMs = -1;
        const QMetaObject::Connection watch = QObject::connect(&browser.toasts(), &Toasts::flagToastChanged, [&] {
            if (toastMs < 0 && sinceUndo.isValid() && browser.toasts().flagToast().startsWith(QStringLiteral("Undo ")))
                toastMs = sinceUndo.nsecsElapsed() / 1e6;
        });
        act(
            QStringLiteral("  3, then Ctrl+Z while 3 is written"),
            key(Qt::Key_3),
            [&] {
                sinceUndo.start();
                return window.press(Qt::Key_Z, Qt::ControlModifier);
            },
            both(rated(0), settled(4, 1)));
        QObject::disconnect(watch);
        std::printf("%-50s its toast %.1f ms after Ctrl+Z%s\n",
            "",
            toastMs,
            toastMs < 0 || toastMs > 100 ? "  (OVER 100 MS)" : "");
        std::fflush(stdout);
    }

    if (wanted("trash")) {
        for (const QString &photo : rejects)
            FileTags::write(photo, {QStringLiteral("Reject")});
        open(QStringLiteral("open it again with ") + counted(rejects.size(), "rejects"), rejects.size());
        const auto moved = [&] {
            return history.undoSteps().size() == 1 && browser.allPhotos().size() == photos.size() - rejects.size();
        };
        // The undo is done when the rejects are back, flagged again from their tags.
        const auto back = [&] {
            return history.redoSteps().size() == 1 && browser.allPhotos().size() == photos.size()
                && browser.count(Flag::reject) == rejects.size();
        };
        for (int round = 0; round < rounds; ++round) {
            {
                const TrashFloor floor(
                    work + QStringLiteral("/floor-rejects-%1-%2").arg(count).arg(round), int(rejects.size()), trash);
                const Measured m = act(
                    kMenuRejects,
                    [&window] {
                        return window.choosePhotoMenuRow(QStringLiteral("Move Rejects to Trash…"));
                    },
                    {},
                    moved);
                ratioLine(m.run, floor.afterAction());
            }
            act(kUndoMenuRejects, key(Qt::Key_Z, Qt::ControlModifier), {}, back);
            window.openSendPanel();
            act(
                kPanelRejects,
                [&window] {
                    return window.pressSendPanelRejects();
                },
                {},
                moved);
            act(kUndoPanelRejects, key(Qt::Key_Z, Qt::ControlModifier), {}, back);
        }
        for (const QString &photo : rejects)
            FileTags::write(photo, {});
    }
    if (wanted("delete")) {
        open(QStringLiteral("open it again"), 0);
        for (int round = 0; round < rounds; ++round) {
            {
                const TrashFloor floor(
                    work + QStringLiteral("/floor-delete-%1-%2").arg(count).arg(round), int(doomedCount), trash);
                // Picked as clicks pick them: the shown list's own names.
                const QStringList doomed = everyNth(browser.photos(), 10);
                browser.setPickedPhotos(doomed);
                const Measured m = act(kDelete, key(Qt::Key_Delete), {}, [&] {
                    return history.undoSteps().size() == 1 && browser.allPhotos().size() == photos.size() - doomedCount;
                });
                ratioLine(m.run, floor.afterAction());
            }
            act(kUndoDelete, key(Qt::Key_Z, Qt::ControlModifier), {}, [&] {
                return history.redoSteps().size() == 1 && browser.allPhotos().size() == photos.size();
            });
        }
    }
    if (rounds > 1)
        tally.print(count);
    window.quit();
    QDir(folder).removeRecursively();
    QDir(home).removeRecursively();
}

// Keys a quick key apart (kQuitKeyMs), then Ctrl+Q, on a folder of photos whose sidecars another tool wrote rated 3:
// the time from Ctrl+Q until everything asked for is on disk and the windows are gone, and the photos whose sidecar
// bytes differ from before the keys.
struct QuitRun {
    double ended = 0;
    qsizetype changed = 0;
};

constexpr int kQuitKeyMs = 20;

QuitRun quitAfter(const QString &work,
    int count,
    const QString &name,
    std::initializer_list<std::pair<int, Qt::KeyboardModifiers>> keys)
{
    const QString home = work + QStringLiteral("/home-") + name;
    const QString folder = work + QStringLiteral("/photos-") + name;
    const QStringList photos = makeFiles(folder, QStringLiteral("IMG"), count, smallJpeg());
    const QByteArray sidecar = QByteArrayLiteral("<?xml version=\"1.0\"?>\n<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" "
                                                 "x:xmptk=\"Other 1.0\">\n <rdf:RDF xmlns:rdf=\"http://www.w3.org/"
                                                 "1999/02/22-rdf-syntax-ns#\">\n  <rdf:Description rdf:about=\"\" "
                                                 "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n    xmp:Rating=\"3.0\"/>"
                                                 "\n </rdf:RDF>\n</x:xmpmeta>\n");
    for (const QString &photo : photos) {
        QFile file(RatingStore::sidecarPath(photo));
        if (!file.open(QIODevice::WriteOnly) || file.write(sidecar) != sidecar.size())
            qFatal("cannot write %s", qPrintable(file.fileName()));
    }
    ::sync();
    Window window(home);
    window.application().context().opener().open(folder);
    waitFor([&] {
        return !window.loading() && window.browser().allPhotos().size() == photos.size();
    });
    for (const auto &[k, modifiers] : keys) {
        window.press(k, modifiers);
        QElapsedTimer gap;
        gap.start();
        while (gap.elapsed() < kQuitKeyMs)
            QCoreApplication::processEvents();
    }
    QElapsedTimer clock;
    clock.start();
    window.press(Qt::Key_Q, Qt::ControlModifier);
    while (!window.answers.ended && clock.elapsed() < kGiveUpMs)
        QCoreApplication::processEvents();
    window.quit();
    QuitRun run;
    run.ended = clock.nsecsElapsed() / 1e6;
    for (const QString &photo : photos) {
        QFile file(RatingStore::sidecarPath(photo));
        run.changed += file.open(QIODevice::ReadOnly) && file.readAll() == sidecar ? 0 : 1;
    }
    QDir(folder).removeRecursively();
    QDir(home).removeRecursively();
    return run;
}

// Ctrl+A, 4, Ctrl+Z, Ctrl+Q against Ctrl+A, 4, Ctrl+Q in the same run: an undo pressed before the rating reached
// the disk takes back only what did, so its quit ends in at most half the time the rating's own takes.
void quitDuringUndo(const QString &work, int count)
{
    const QuitRun rated = quitAfter(
        work, count, QStringLiteral("rated"), {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_4, Qt::NoModifier}});
    const QuitRun undone = quitAfter(work,
        count,
        QStringLiteral("undone"),
        {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_4, Qt::NoModifier}, {Qt::Key_Z, Qt::ControlModifier}});
    std::printf("%s rated 3, keys %d ms apart: Ctrl+A, 4, Ctrl+Q ends after %.0f ms (%s rewritten); Ctrl+A, 4, "
                "Ctrl+Z, Ctrl+Q after %.0f ms (%s not as before%s): ratio %.2f (at most 0.5)\n",
        qPrintable(counted(count, "photos")),
        kQuitKeyMs,
        rated.ended,
        qPrintable(counted(rated.changed, "sidecars")),
        undone.ended,
        qPrintable(counted(undone.changed, "sidecars")),
        undone.changed == 0 ? "" : ": THE UNDO DID NOT LAND",
        undone.ended / std::max(rated.ended, 1.0));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    // Offscreen unless told otherwise: the real window under Xvfb is QT_QPA_PLATFORM=xcb.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir work(QDir::currentPath() + QStringLiteral("/window-stall-XXXXXX"));
    usePrivateHome(work.path(), true);
    startLibraries(argv[0]);
    Application2 app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QList<int> counts;
    QStringList cases;
    int rounds = 1;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--rounds") && i + 1 < args.size())
            rounds = std::max(1, args[++i].toInt());
        else if (args[i].toInt() > 0)
            counts.append(args[i].toInt());
        else
            cases.append(args[i]);
    }
    const auto wanted = [&cases](const char *name) {
        return cases.isEmpty() || cases.contains(QLatin1String(name));
    };
    if (counts.isEmpty())
        counts = {10000, 100000};
    StallMeter meter;
    for (int count : counts)
        runFolder(work.path(), count, rounds, meter, wanted);
    if (wanted("quit"))
        quitDuringUndo(work.path(), 20000);
    return 0;
}
