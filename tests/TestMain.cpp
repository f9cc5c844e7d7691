#include "TestSupport.h"
#include "platform/Dispatch.h"
#include "platform/Lanes.h"
#include "platform/Libraries.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

#ifdef QUORL_TEST_WIDGETS
#include <QApplication>
#include <QWidget>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

#include <QFont>
#include <QPalette>
#include <QWindow>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <sys/xattr.h>
#include <unistd.h>

extern char **environ;

namespace
{

// Where the homes go: a tmpfs of this user's that keeps user extended attributes (as the kernel's has since
// 6.6), else below the build tree, a real disk where they work too; QUORL_TEST_ON_DISK=1 asks for the disk. A batch
// of sidecars flushes its whole filesystem, so on a disk a test's writes wait for every test beside it: seconds
// each while the suite runs, minutes on a machine that writes much else.
QString homesFolder()
{
    const QString disk = QStringLiteral(QUORL_TEST_TMP);
    if (qEnvironmentVariableIntValue("QUORL_TEST_ON_DISK") == 1)
        return disk;
    const QString memory = QStringLiteral("/dev/shm/quorl-tests-%1").arg(::getuid());
    if (!QDir().mkpath(memory)
        || !QFile::setPermissions(memory, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return disk;
    const QTemporaryDir probe(memory + QStringLiteral("/probe-XXXXXX"));
    const QByteArray path = QFile::encodeName(probe.path());
    if (!probe.isValid() || ::setxattr(path.constData(), "user.quorl.probe", "1", 1, 0) != 0)
        return disk;
    return memory;
}

// Points HOME and the XDG folders into a new empty folder (homesFolder()): settings, caches, trash and Pictures
// all land in it.
std::unique_ptr<QTemporaryDir> makeHome()
{
    auto home = std::make_unique<QTemporaryDir>(homesFolder() + QStringLiteral("/home-XXXXXX"));
    if (!home->isValid())
        return nullptr;
    const QByteArray root = QFile::encodeName(home->path());
    ::setenv("HOME", root.constData(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    ::setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
    ::setenv("XDG_STATE_HOME", (root + "/state").constData(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root + "/runtime").constData(), 1);
    return home;
}

// Empties the home and makes its XDG folders again: the next test finds it as a new process would. The
// folder stays where it is, since code may keep the home's path for the process (as the sync-folder rules
// do). Names go to the file system as bytes, so that a file whose name is not text (a test makes some) goes
// too.
bool emptyHome(const QString &path, std::string *failure)
{
    const std::filesystem::path home(QFile::encodeName(path).toStdString());
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(home, error)) {
        if (std::filesystem::remove_all(entry.path(), error) == static_cast<std::uintmax_t>(-1) || error) {
            *failure = entry.path().string() + ": " + error.message();
            return false;
        }
    }
    if (error) {
        *failure = error.message();
        return false;
    }
    QDir folder(path);
    for (const char *sub : {"config", "cache", "data", "runtime"})
        if (!folder.mkpath(QString::fromLatin1(sub))) {
            *failure = std::string("cannot make ") + sub;
            return false;
        }
    return QFile::setPermissions(
        path + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

std::map<std::string, std::string> environment()
{
    std::map<std::string, std::string> variables;
    for (char **entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        const std::size_t equals = text.find('=');
        if (equals != std::string::npos)
            variables.emplace(text.substr(0, equals), text.substr(equals + 1));
    }
    return variables;
}

// Several tests of one binary share a process (see tests/CMakeLists.txt), yet each starts as it would in a
// process of its own: an empty home, and the process-wide state a test may change (the environment, the
// default locale, the application's palette and font) as it was. When a test ends, what it left running
// ends as the process's end would end it: the queues whose writes are owed to the user finish, the shared
// worker queues drop what has not started, and the callbacks and deletions it queued run. A window it
// leaves open fails it, since the next test would find it, and is closed, so that only that test fails.
class EachTestAlone : public ::testing::EmptyTestEventListener
{
public:
    explicit EachTestAlone(QString home)
        : m_home(std::move(home))
    {
    }

    void OnTestStart(const ::testing::TestInfo &) override
    {
        m_environment = environment();
        m_locale = QLocale();
        m_palette = QGuiApplication::palette();
        m_font = QGuiApplication::font();
        std::string failure;
        if (!emptyHome(m_home, &failure))
            ADD_FAILURE() << "cannot empty the test home " << m_home.toStdString() << ": " << failure;
    }

    void OnTestEnd(const ::testing::TestInfo &info) override
    {
        quorl::Dispatch::settle();
        quorl::Dispatch::drainAll();
        quorl::test::processPendingEvents();
        reportOpenWindows(info);

        const std::map<std::string, std::string> now = environment();
        for (const auto &[name, value] : now)
            if (!m_environment.count(name))
                ::unsetenv(name.c_str());
        for (const auto &[name, value] : m_environment) {
            const auto found = now.find(name);
            if (found == now.end() || found->second != value)
                ::setenv(name.c_str(), value.c_str(), 1);
        }
        ::tzset();
        QLocale::setDefault(m_locale);
        if (QGuiApplication::palette() != m_palette)
            QGuiApplication::setPalette(m_palette);
        if (QGuiApplication::font() != m_font)
            QGuiApplication::setFont(m_font);
    }

private:
    static void reportOpenWindows(const ::testing::TestInfo &info)
    {
        QStringList open;
        for (QWindow *window : QGuiApplication::topLevelWindows())
            if (window->isVisible()) {
                open.append(window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                           : window->objectName());
                window->close();
            }
#ifdef QUORL_TEST_WIDGETS
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->isVisible()) {
                open.append(
                    QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + widget->windowTitle());
                widget->close();
            }
#endif
        if (!open.isEmpty())
            ADD_FAILURE() << info.test_suite_name() << '.' << info.name()
                          << " left windows open for the next test: " << open.join(QStringLiteral(", ")).toStdString();
    }

    std::map<std::string, std::string> m_environment;
    QLocale m_locale;
    QPalette m_palette;
    QFont m_font;
    QString m_home;
};

} // namespace

int main(int argc, char **argv)
{
    // The process's own home, emptied again before each test.
    const std::unique_ptr<QTemporaryDir> home = makeHome();
    if (!home)
        return 2;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The desktop's bus stays out of tests; a test run under a bus of its own (dbus-run-session) says so.
    if (!::getenv("QUORL_PRIVATE_SESSION_BUS"))
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");

    ::testing::InitGoogleTest(&argc, argv);
    if (!quorl::Libraries::initialize(argv[0]))
        return 2;
    TestApplication app(argc, argv);
    TestApplication::setApplicationName(QStringLiteral("Quorl"));
    ::testing::UnitTest::GetInstance()->listeners().Append(new EachTestAlone(home->path()));
    const int status = RUN_ALL_TESTS();
    // By bytes, as between the tests: the temporary folder's own removal leaves a name that is not text, and the
    // home with it.
    std::error_code error;
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(home->path()).toStdString()), error);
    return status;
}
