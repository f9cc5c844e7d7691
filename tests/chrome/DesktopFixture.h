#pragma once

// A desktop of the test's own for the default-viewer checks: XDG folders in a fixture folder, Quorl's
// packaged desktop file installed there, and xdg-mime's answer.

#include "TestSupport.h"
#include "chrome/Prefs.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace quorl::test
{

inline const QString kPackagedDesktopFile = QStringLiteral(QUORL_SOURCE_DIR "/packaging/org.quorl.Quorl.desktop");

// Sets or clears an environment variable for the length of a test.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const std::optional<QString> &value)
        : m_name(name)
        , m_old(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt)
    {
        if (value)
            qputenv(name, QFile::encodeName(*value));
        else
            qunsetenv(name);
    }

    ~ScopedEnv()
    {
        if (m_old)
            qputenv(m_name, *m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    std::optional<QByteArray> m_old;
};

// A desktop of our own: XDG data and config homes in a fixture folder, no desktop environment named,
// so that xdg-mime takes its freedesktop mimeapps.list path. The system's share is Debian's alone: a
// program installed under /usr/local changes no answer here, and each xdg-mime run searches one folder
// fewer (the tests start hundreds of them).
struct DesktopFixture {
    TempDir dir;
    ScopedEnv dataHome{"XDG_DATA_HOME", dir.file(QStringLiteral("data"))};
    ScopedEnv dataDirs{"XDG_DATA_DIRS", QStringLiteral("/usr/share")};
    ScopedEnv configHome{"XDG_CONFIG_HOME", dir.file(QStringLiteral("config"))};
    ScopedEnv desktop{"XDG_CURRENT_DESKTOP", std::nullopt};
    ScopedEnv kde{"KDE_FULL_SESSION", std::nullopt};

    QString applications(const QString &name = {}) const
    {
        return dir.file(QStringLiteral("data/applications/")) + name;
    }

    // Quorl's packaged desktop file, launching a program that exists here (xdg-mime only names a
    // default application whose program it can find).
    void installQuorl() const
    {
        QString text = QString::fromUtf8(readBytes(kPackagedDesktopFile));
        text.replace(QStringLiteral("Exec=quorl"), QStringLiteral("Exec=") + QCoreApplication::applicationFilePath());
        ASSERT_TRUE(writeBytes(applications(Prefs::desktopFileName()), text.toUtf8()));
    }

    void installOther() const
    {
        ASSERT_TRUE(writeBytes(applications(QStringLiteral("other.desktop")),
            "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %f\nMimeType=image/png;\n"));
    }
};

// What xdg-mime itself answers for each type, in order: one run a type, one after another, since each is a shell
// script of dozens of programs that would only queue for the same cores side by side.
inline QStringList xdgMimeDefaults(const QStringList &mimeTypes)
{
    QStringList answers;
    for (const QString &type : mimeTypes) {
        QProcess run;
        run.start(QStandardPaths::findExecutable(QStringLiteral("xdg-mime")),
            {QStringLiteral("query"), QStringLiteral("default"), type});
        run.waitForFinished(60000);
        answers.append(QString::fromUtf8(run.readAllStandardOutput()).trimmed());
    }
    return answers;
}

inline QString xdgMimeDefault(const QString &mimeType)
{
    return xdgMimeDefaults({mimeType}).value(0);
}

} // namespace quorl::test
