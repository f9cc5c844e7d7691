/*
 * Sets the desktop picture through gsettings. The XDG_CURRENT_DESKTOP value picks a list of schema
 * keys, and each value is quoted as a GVariant string. Each key is then set by running gsettings
 * with an argument list. set() walks the list in order, skips an optional key the schema lacks,
 * and stops at the first write that fails.
 */
#include "platform/DesktopPicture.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QUrl>

namespace quorl::DesktopPicture
{

namespace
{

struct Setting {
    QString schema;
    QString key;
    bool uri; // a file URI, else a plain path
    bool optional; // absent from older schemas: skipped when missing
};

// XDG_CURRENT_DESKTOP may name several desktops, separated by colons and in any letter case:
// "ubuntu:GNOME" gives ["ubuntu", "gnome"], which picks the GNOME keys. Cinnamon is checked before
// MATE, and MATE before the GNOME family, so a list naming two takes the first one matched here. A
// list that matches none gives an empty result.
QList<Setting> settingsForDesktop(const QString &desktops)
{
    const QStringList names = desktops.toLower().split(QLatin1Char(':'), Qt::SkipEmptyParts);
    const auto has = [&names](const char *name) {
        return names.contains(QString::fromLatin1(name));
    };
    if (has("cinnamon") || has("x-cinnamon"))
        return {{QStringLiteral("org.cinnamon.desktop.background"), QStringLiteral("picture-uri"), true, false}};
    if (has("mate"))
        return {{QStringLiteral("org.mate.background"), QStringLiteral("picture-filename"), false, false}};
    if (has("gnome") || has("unity") || has("budgie") || has("pantheon")) {
        return {{QStringLiteral("org.gnome.desktop.background"), QStringLiteral("picture-uri"), true, false},
            {QStringLiteral("org.gnome.desktop.background"), QStringLiteral("picture-uri-dark"), true, true}};
    }
    return {};
}

// Waits up to ten seconds; a program still running then is killed and counts as failed. Success
// needs a normal exit with code 0, and the output is read only after the program has finished.
bool run(const QString &program, const QStringList &arguments, QString *output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

// Puts a backslash before each quote and each backslash, then wraps the whole in single quotes:
// it's becomes 'it\'s'.
QString gvariantString(const QString &text)
{
    QString quoted = QStringLiteral("'");
    for (const QChar c : text) {
        if (c == QLatin1Char('\'') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted + QLatin1Char('\'');
}

bool set(const QString &imagePath, QString *error, bool *named)
{
    if (named)
        *named = false;
    const QString desktops = QProcessEnvironment::systemEnvironment().value(QStringLiteral("XDG_CURRENT_DESKTOP"));
    const QList<Setting> settings = settingsForDesktop(desktops);
    if (settings.isEmpty())
        return fail(error, QStringLiteral("This desktop has no picture setting Quorl knows"));
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (gsettings.isEmpty())
        return fail(error, QStringLiteral("gsettings is not installed"));
    const QString uri = QUrl::fromLocalFile(imagePath).toString(QUrl::FullyEncoded);
    for (const Setting &setting : settings) {
        // An optional key is written only when gsettings list-keys succeeds for its schema and
        // lists the key as an exact line; otherwise it is skipped without failing.
        if (setting.optional) {
            QString keys;
            if (!run(gsettings, {QStringLiteral("list-keys"), setting.schema}, &keys)
                || !keys.split(QLatin1Char('\n')).contains(setting.key))
                continue;
        }
        const QString value = gvariantString(setting.uri ? uri : imagePath);
        if (!run(gsettings, {QStringLiteral("set"), setting.schema, setting.key, value}))
            return fail(error, QStringLiteral("Couldn’t write %1 %2").arg(setting.schema, setting.key));
        if (named)
            *named = true;
    }
    return true;
}

} // namespace quorl::DesktopPicture
