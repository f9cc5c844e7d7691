#include "shell/DesktopExec.h"

namespace quorl::DesktopExec
{

namespace
{

bool needsQuotes(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    for (const QChar c : argument) {
        if (reserved.contains(c))
            return true;
    }
    return argument.isEmpty();
}

} // namespace

QString quotedProgram(const QString &program)
{
    QString text = program;
    const bool quoted = needsQuotes(program);
    if (quoted) {
        for (const QString &special :
            {QStringLiteral("\\"), QStringLiteral("\""), QStringLiteral("`"), QStringLiteral("$")})
            text.replace(special, QLatin1Char('\\') + special);
    }
    // The string value's escapes come on top of the quoting: a backslash is written twice, and a line break,
    // which would end the key, as "\n".
    text.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    text.replace(QStringLiteral("\n"), QStringLiteral("\\n"));
    text.replace(QStringLiteral("%"), QStringLiteral("%%"));
    return quoted ? QLatin1Char('"') + text + QLatin1Char('"') : text;
}

} // namespace quorl::DesktopExec
