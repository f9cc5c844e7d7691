#include "platform/Libraries.h"

#include <QDir>
#include <QTemporaryDir>

#ifdef QUORL_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // A private home for this process: settings, caches, trash and Pictures all land in it.
    QTemporaryDir home(QStringLiteral(QUORL_TEST_TMP "/home-XXXXXX"));
    if (!home.isValid())
        return 2;
    const QByteArray root = QFile::encodeName(home.path());
    for (const char *sub : {"config", "cache", "data", "runtime"})
        QDir(home.path()).mkpath(QString::fromLatin1(sub));
    QFile::setPermissions(
        home.path() + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ::setenv("HOME", root.constData(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    ::setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root + "/runtime").constData(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The desktop's bus stays out of tests; a test run under a bus of its own (dbus-run-session) says so.
    if (!::getenv("QUORL_PRIVATE_SESSION_BUS"))
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");

    ::testing::InitGoogleTest(&argc, argv);
    if (!quorl::Libraries::initialize(argv[0]))
        return 2;
    TestApplication app(argc, argv);
    TestApplication::setApplicationName(QStringLiteral("Quorl"));
    return RUN_ALL_TESTS();
}
