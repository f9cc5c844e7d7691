// quorl-probe: drives Quorl's models headless, for developers and acceptance checks.
#include "Probe.h"
#include "context/AppContext.h"
#include "platform/Libraries.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace quorl::probe
{

namespace
{

// Entry point of quorl-probe and its command registry. Each command file calls registerCommand
// from a static initializer, and main runs the command whose name equals the first argument,
// passing it the remaining arguments. out and err write UTF-8 lines to stdout and stderr.
// commands() keeps the list in a function-local static, so the list exists before any registration
// uses it, whatever order static initializers run in across files.
std::vector<Command> &commands()
{
    static std::vector<Command> list;
    return list;
}

void printHelp()
{
    out(QStringLiteral("usage: quorl-probe COMMAND [ARGS…]\n\nCommands:"));
    // Sorts a copy, so the registry keeps its registration order, which main's lookup uses.
    auto sorted = commands();
    std::sort(sorted.begin(), sorted.end(), [](const Command &a, const Command &b) {
        return qstrcmp(a.name, b.name) < 0;
    });
    for (const Command &c : sorted)
        out(QStringLiteral("  %1\n      %2").arg(QString::fromUtf8(c.usage), QString::fromUtf8(c.summary)));
    out(QStringLiteral("\nOutput is JSON where a command prints state; its members are stable across versions."));
}

} // namespace

bool registerCommand(Command command)
{
    commands().push_back(std::move(command));
    return true;
}

void out(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    // The flush makes each line reach a reading script at once, such as the job command's trace
    // lines while its event loop still runs.
    std::fflush(stdout);
}

void err(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
}

} // namespace quorl::probe

int main(int argc, char *argv[])
{
    using namespace quorl::probe;
    if (!quorl::Libraries::initialize(argv[0]))
        return 2;
    // Defaults to the offscreen platform so commands run without a display; a value the user sets
    // is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Quorl"));
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        printHelp();
        // No arguments counts as an error (status 2), while an explicit --help or -h exits 0.
        return args.isEmpty() ? 2 : 0;
    }
    // The first command with a matching name wins, so a later registration with the same name is
    // never run.
    for (const Command &c : commands()) {
        if (args.first() == QLatin1String(c.name))
            return c.run(args.mid(1));
    }
    err(QStringLiteral("quorl-probe: unknown command %1 (see --help)").arg(args.first()));
    return 2;
}
