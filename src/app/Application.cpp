#include "app/Application.h"

#include "app/AppShell.h"
#include "app/KeyRouter.h"
#include "app/MainWindow.h"
#include "app/Scenes.h"
#include "app/TrayHost.h"
#include "app/TrayItem.h"
#include "appwidgets/AppCommands.h"
#include "browserstate/Browser.h"
#include "browserstate/Toasts.h"
#include "chrome/UpdateChecker.h"
#include "chrome/ui/UpdateBanner.h"
#include "commands/CommandTable.h"
#include "context/AppContext.h"
#include "platform/Counts.h"
#include "platform/Defaults.h"
#include "platform/Dispatch.h"
#include "platform/EndRequests.h"
#include "platform/Places.h"
#include "shell/AppWindows.h"
#include "shell/Desktop.h"
#include "widgets/ButtonAccess.h"
#include "widgets/QuorlAccent.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

#include <cstdio>
#include <utility>

namespace quorl
{

namespace
{

// The saving text stays until the quit ends; it follows the count a few times a second.
constexpr double kSavingSeconds = 3600;
constexpr qint64 kSavingUpdateMs = 200;

// The photos' file names, a few of them and how many more.
QString namesOf(const QStringList &paths)
{
    constexpr qsizetype kNamed = 8;
    QStringList names;
    for (qsizetype i = 0; i < paths.size() && i < kNamed; ++i)
        names.append(QFileInfo(paths.at(i)).fileName());
    QString text = names.join(QStringLiteral(", "));
    if (paths.size() > kNamed)
        text += QStringLiteral(" and %1 more").arg(Counts::number(paths.size() - kNamed));
    return text;
}

// What was not written, a line for each kind of change: the flags, the ratings, the files, the others.
QString unwrittenText(const QList<Writes> &unwritten)
{
    QStringList flags;
    QStringList ratings;
    QStringList files;
    int others = 0;
    for (const Writes &writes : unwritten) {
        const QStringList photos = writes.photos ? writes.photos() : QStringList();
        switch (writes.kind) {
        case Writes::Kind::flags:
            flags += photos;
            break;
        case Writes::Kind::ratings:
            ratings += photos;
            break;
        case Writes::Kind::files:
            files += photos;
            break;
        case Writes::Kind::none:
            ++others;
            break;
        }
    }
    QStringList lines;
    for (const auto &[label, photos] : {std::pair{QStringLiteral("Flags"), &flags},
             std::pair{QStringLiteral("Ratings"), &ratings},
             std::pair{QStringLiteral("Files turned, moved or put in the Trash"), &files}}) {
        photos->removeDuplicates();
        if (!photos->isEmpty())
            lines.append(label + QStringLiteral(": ") + namesOf(*photos));
    }
    if (others > 0)
        lines.append(QStringLiteral("Other changes: %1").arg(others));
    return lines.join(QLatin1Char('\n'));
}

const QString kUnsavedMessage = QStringLiteral("Some changes couldn’t be saved");

// Why the changes a disk that stopped answering holds are not written, and which they are.
QString unsavedInformative(const QList<Writes> &unwritten)
{
    return QStringLiteral("Their disk didn’t answer in time, so Quorl quits without waiting for them. "
                          "They may still be written when the disk answers.\n\n")
        + unwrittenText(unwritten);
}

// Said on the standard error however the process ends: the one word that reaches the user when no window can.
void printUnsaved(const QString &informative)
{
    std::fprintf(stderr, "quorl: %s. %s\n", qPrintable(kUnsavedMessage), qPrintable(informative));
    std::fflush(stderr);
}

// What the quit waits for, said in the window while it waits: a count for each kind of change that moves as the
// writes go on ("Saving 12,400 of 20,000 ratings…"). The count of each kind is the most seen left to write since
// the quit began, each photo once: two keys on the same photos, one still to hand its writes to the other, save
// each photo's rating once.
class SavingText
{
public:
    // The text for the writes owed now; empty when none is.
    QString update(const QList<Writes> &owed)
    {
        if (owed.isEmpty())
            return {};
        qsizetype left[std::size(kKinds)] = {};
        for (size_t k = 0; k < std::size(kKinds); ++k)
            left[k] = photosLeft(owed, kKinds[k].kind);
        const QLocale locale;
        QStringList parts;
        for (size_t k = 0; k < std::size(kKinds); ++k) {
            m_most[k] = std::max(m_most[k], left[k]);
            if (m_most[k] == 0)
                continue;
            parts.append(QStringLiteral("%1 of %2 %3")
                             .arg(locale.toString(m_most[k] - left[k]),
                                 locale.toString(m_most[k]),
                                 m_most[k] == 1 ? kKinds[k].one : kKinds[k].many));
        }
        if (parts.isEmpty())
            return QStringLiteral("Saving changes\u2026");
        return QStringLiteral("Saving ") + parts.join(QStringLiteral(", ")) + QStringLiteral("\u2026");
    }

private:
    // The photos the writes of a kind have still to write. One work of it counts its own, which it knows without
    // a list; several may share photos, and their lists are joined.
    static qsizetype photosLeft(const QList<Writes> &owed, Writes::Kind kind)
    {
        const auto count = [](const Writes &writes) {
            return writes.left ? writes.left() : writes.photos ? writes.photos().size() : 0;
        };
        const Writes *only = nullptr;
        qsizetype works = 0;
        for (const Writes &writes : owed) {
            if (writes.kind == kind && ++works == 1)
                only = &writes;
        }
        if (works <= 1)
            return only ? count(*only) : 0;
        QSet<QString> photos;
        qsizetype unnamed = 0;
        for (const Writes &writes : owed) {
            if (writes.kind != kind)
                continue;
            if (!writes.photos) {
                unnamed += count(writes);
                continue;
            }
            const QStringList named = writes.photos();
            photos.unite(QSet<QString>(named.cbegin(), named.cend()));
        }
        return photos.size() + unnamed;
    }

    struct Kind {
        Writes::Kind kind;
        QString one;
        QString many;
    };

    inline static const Kind kKinds[] = {
        {Writes::Kind::ratings, QStringLiteral("rating"), QStringLiteral("ratings")},
        {Writes::Kind::flags, QStringLiteral("flag"), QStringLiteral("flags")},
        {Writes::Kind::files, QStringLiteral("photo’s files"), QStringLiteral("photos’ files")},
    };

    qsizetype m_most[std::size(kKinds)] = {};
};

} // namespace

Application::Application(Defaults &defaults, const Options &options)
    : m_shell(std::make_unique<AppShell>(options.answers))
    , m_quitQuietLimit(options.quitQuietLimit)
{
    // A key the table names that no key press gives would be a hint the keyboard never keeps: the process
    // stops here, naming it, as it does for a command declared twice.
    if (const QStringList faults = KeyRouter::undeliverableKeys(CommandSet::routerKeys()); !faults.isEmpty())
        qFatal("The command table names keys the key router never delivers: %s",
            qPrintable(faults.join(QStringLiteral("; "))));
    // Every window takes the accent colour when it is first shown, and follows its settings from then on.
    QuorlAccent::install(defaults);
    // A screen reader's action on any button clicks it, before the first window makes one.
    ButtonAccess::install();
    AppContext::Options context;
    context.cacheFolder = options.cacheFolder.isEmpty() ? Places::cache() : options.cacheFolder;
    context.picturesFolder = options.picturesFolder ? options.picturesFolder : &AppContext::picturesFolder;
    context.volumes = options.volumes;
    context.desktop = options.desktop;
    context.beep = &QApplication::beep;
    context.items = options.items;
    context.looks = options.looks;
    m_context = std::make_unique<AppContext>(defaults, *m_shell, std::move(context));
    m_commands = commandsFor(*m_context);
    m_delegate = std::make_unique<AppDelegate>(delegateServices(*m_context, *m_commands), options.launchedAtLogin);
    m_scenes = std::make_unique<Scenes>(*m_context, *m_commands);
    m_shell->attach(&m_context->windows(),
        &m_scenes->fullScreen(),
        m_delegate.get(),
        &m_context->updateChecker(),
        &m_context->browser(),
        &m_context->lanes());

    m_scenes->open(Scene::main);
    m_tray = std::make_unique<TrayItem>(m_context->importSettings(),
        m_context->importState(),
        m_context->activity(),
        m_context->windows(),
        *m_commands);
    // The icon follows the tray's host as it comes and goes, and the delegate what the icon does.
    if (TrayHost *host = m_shell->trayHost())
        QObject::connect(host, &TrayHost::changed, m_tray.get(), &TrayItem::refresh);
    QObject::connect(m_tray.get(), &TrayItem::shownChanged, m_delegate.get(), &AppDelegate::trayShownChanged);
    installUpdateAlerts(m_context->updateChecker());
    // The end of the session, `kill` and Ctrl+C in a terminal end Quorl the way Quit does, with what the user
    // asked for written first.
    m_endRequests = std::make_unique<EndRequests>();
    QObject::connect(m_endRequests.get(), &EndRequests::received, m_delegate.get(), [this] {
        m_endRequested = true;
    });
    QObject::connect(m_endRequests.get(), &EndRequests::received, m_delegate.get(), &AppDelegate::endOnRequest);
    // Qt ends the process in exit() when the display goes: the same quiet limit there, and the same list of what
    // was not written, on the standard error alone.
    Dispatch::setExitLimit(m_quitQuietLimit, [](const QList<Writes> &unwritten) {
        printUnsaved(unsavedInformative(unwritten));
    });
}

Application::~Application()
{
    Dispatch::setExitLimit(quitQuietLimit(), {});
    // main() finished the work with the window answering; a teardown without it (a test's) runs no event.
    finish(false);
    // Windows go before the services they show, the services before the shell they ask.
    m_tray.reset();
    m_shell->attach(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    m_scenes.reset();
    m_delegate.reset();
    m_commands.reset();
    m_context.reset();
}

std::unique_ptr<AppCommands> Application::commandsFor(AppContext &context)
{
    const AppWindows *windows = &context.windows();
    return std::make_unique<AppCommands>(
        context.browser(),
        context.editors(),
        context.sound(),
        [windows] {
            return windows->trayItemShown();
        },
        CommandTable::runner(context));
}

AppDelegate::Services Application::delegateServices(AppContext &context, const AppCommands &commands)
{
    return {.shell = context.shell(),
        .windows = context.windows(),
        .activity = context.activity(),
        .opener = context.opener(),
        .commands = commands,
        .browser = context.browser(),
        .importPlanner = context.importPlanner(),
        .defaults = context.defaults(),
        .diskCache = context.diskCache(),
        .updateChecker = context.updateChecker(),
        .clock = context.desktop().clock()};
}

void Application::finishWork()
{
    finish(true);
}

void Application::finish(bool answering)
{
    // The event loop has ended (Ctrl+Q) while writes were queued and steps unsettled: an undo pressed just
    // before waits for its step, and must still run, and its own writes land, before anything goes. The
    // window stays on screen meanwhile, repainted and answering the desktop's pings; keys wait.
    std::function<void()> meanwhile;
    // What it waits for, said at once in the window (the toast a screen reader is told), with a count that moves.
    SavingText saving;
    QElapsedTimer sinceSaid;
    const auto say = [this, &saving, &sinceSaid] {
        const QString text = saving.update(Dispatch::owedWrites());
        if (!text.isEmpty() && text != m_context->browser().toasts().flagToast())
            m_context->browser().toasts().show(text, kSavingSeconds, Toasts::Kind::steady);
        sinceSaid.start();
    };
    if (answering) {
        say();
        meanwhile = [&say, &sinceSaid] {
            QCoreApplication::processEvents(
                QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
            if (sinceSaid.hasExpired(kSavingUpdateMs))
                say();
        };
    }
    const QList<Writes> unwritten = Dispatch::settle(m_quitQuietLimit, meanwhile);
    if (!unwritten.isEmpty()) {
        // A disk stopped answering under them: the process ends without them, and says so. Quorl is still on
        // screen, and what was under way may still land before it has gone.
        const QString informative = unsavedInformative(unwritten);
        printUnsaved(informative);
        if (!m_endRequested)
            m_shell->alert(kUnsavedMessage, informative);
    }
    // Then the settings, with what that work changed; the user hears if they cannot be written.
    m_context->defaults().flush();
}

void Application::finishLaunching()
{
    m_delegate->didFinishLaunching();
}

} // namespace quorl
