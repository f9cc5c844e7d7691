#include "TestApplication.h"
#include "TestSupport.h"
#include "app/AppDelegate.h"
#include "shell/AppWindows.h"
#include "shell/Shell.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <memory>

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

// Windows of the test's own, named as the scenes name theirs, and the windows object that opens them.
class WindowOpenerTest : public ::testing::Test
{
protected:
    QWidget *window(const QString &name)
    {
        m_widgets.push_back(std::make_unique<QWidget>());
        QWidget *widget = m_widgets.back().get();
        widget->setObjectName(name);
        widget->resize(300, 200);
        widget->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(widget));
        return widget;
    }

    static int openWindowsNamed(const QString &name)
    {
        int count = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            count += widget->objectName() == name && widget->isVisible();
        return count;
    }

    std::vector<std::unique_ptr<QWidget>> m_widgets;
    AppWindows windows;
};

} // namespace

TEST_F(WindowOpenerTest, ShowingASceneTwiceGivesOneWindow)
{
    // The application's scenes store their opener.
    test::OwnApplication app;
    AppWindows &opener = app.context().windows();
    ASSERT_TRUE(opener.hasOpener());
    opener.show(Scene::import, false);
    opener.show(Scene::import, false);
    EXPECT_EQ(openWindowsNamed(QStringLiteral("import")), 1);
    ASSERT_NE(opener.window(Scene::import), nullptr);

    // Closed, it opens again as the same single window.
    opener.window(Scene::import)->close();
    EXPECT_EQ(opener.window(Scene::import), nullptr);
    opener.show(Scene::import, false);
    EXPECT_EQ(openWindowsNamed(QStringLiteral("import")), 1);
}

TEST_F(WindowOpenerTest, MinimisedWindowIsRestoredAndActive)
{
    QWidget *import = window(QStringLiteral("import"));
    window(QStringLiteral("other"))->activateWindow();
    import->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([import] {
        return import->isMinimized();
    }));
    int opened = 0;
    windows.setOpener([&opened](Scene) {
        ++opened;
    });

    windows.show(Scene::import, false);
    EXPECT_TRUE(QTest::qWaitFor([import] {
        return !import->isMinimized();
    }));
    EXPECT_TRUE(QTest::qWaitForWindowActive(import));
    EXPECT_EQ(opened, 0) << "an open window is fronted, never opened again";
}

TEST_F(WindowOpenerTest, LookupByIdentifier)
{
    QWidget *mainByName = window(QStringLiteral("main"));
    QWidget *import = window(QStringLiteral("import"));
    window(QString()); // no identifier
    QWidget *hidden = window(QStringLiteral("progress"));
    hidden->hide();

    EXPECT_EQ(windows.window(Scene::import), import->windowHandle());
    EXPECT_EQ(windows.window(Scene::progress), nullptr) << "a hidden window is not open";
    EXPECT_EQ(windows.window(Scene::settings), nullptr);
    EXPECT_EQ(AppWindows::sceneWindow(QString()), nullptr) << "a window without identifier never matches";

    // The main scene prefers the main window, and falls back to the name when that window is not open.
    QWidget *reference = window(QStringLiteral("mainReference"));
    windows.setMainWindow(reference->windowHandle());
    EXPECT_EQ(windows.window(Scene::main), reference->windowHandle());
    reference->hide();
    EXPECT_EQ(windows.window(Scene::main), mainByName->windowHandle());
    reference->showMinimized();
    EXPECT_EQ(windows.window(Scene::main), reference->windowHandle()) << "minimised is open";
}

TEST_F(WindowOpenerTest, ShowingMakesQuorlRegularAndOpensNothingWithoutAnAction)
{
    ASSERT_FALSE(windows.hasOpener());
    windows.setPolicy(ActivationPolicy::accessory);
    windows.show(Scene::progress, false);
    EXPECT_EQ(windows.policy(), ActivationPolicy::regular);
    EXPECT_EQ(openWindowsNamed(QStringLiteral("progress")), 0);
    ASSERT_TRUE(windows.isRepeating());
    QTRY_VERIFY(!windows.isRepeating());
    EXPECT_EQ(openWindowsNamed(QStringLiteral("progress")), 0) << "the repetition never runs the action";
}

TEST_F(WindowOpenerTest, FrontingIsRepeatedUnlessAlreadyRegularAndNotToFront)
{
    const struct {
        const char *rule;
        bool toFront;
        ActivationPolicy before;
        bool repeated;
    } rows[] = {
        {"regular already and not to front: once", false, ActivationPolicy::regular, false},
        {"to front: always repeated", true, ActivationPolicy::regular, true},
        {"coming from tray-only: repeated", false, ActivationPolicy::accessory, true},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        QWidget *import = window(QStringLiteral("import"));
        windows.setPolicy(row.before);
        windows.show(Scene::import, row.toFront);
        // Minimised right after the first fronting: only the repetition can restore it.
        import->showMinimized();
        EXPECT_EQ(windows.isRepeating(), row.repeated);
        if (row.repeated) {
            QTRY_VERIFY(!import->isMinimized());
        } else {
            EXPECT_TRUE(import->isMinimized()) << "no repetition is coming that could restore it";
        }
        QTRY_VERIFY(!windows.isRepeating());
        import->close();
    }
}

// Two applications built as main() builds them, in one process: what one knows of its windows (its main
// window, its opener of scenes, whether its tray keeps it running) is its own, and one ending leaves the
// other whole.
TEST(TwoApplications, EachOpensClosesAndAnswersForItsOwnWindows)
{
    test::OwnApplication first;
    first.answers.tray = true; // with the tray icon's setting on, a tray keeps it running
    QWidget *firstMain = first.mainWindow();
    auto second = std::make_unique<test::OwnApplication>();
    second->answers.tray = false;
    QWidget *secondMain = second->mainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(firstMain));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(secondMain));

    EXPECT_FALSE(first.application().delegate().shouldTerminateAfterLastWindowClosed())
        << "the first application's tray keeps it running";
    EXPECT_TRUE(second->application().delegate().shouldTerminateAfterLastWindowClosed());

    first.context().shell().closeMainWindow();
    EXPECT_FALSE(firstMain->isVisible());
    EXPECT_TRUE(secondMain->isVisible()) << "the other application's main window stays";

    // The other application ending takes nothing of this one's with it: its scenes still open.
    firstMain->close();
    second.reset();
    first.context().shell().showWindow(Scene::main, false);
    EXPECT_TRUE(firstMain->isVisible()) << "the first application still opens its scenes";
    EXPECT_FALSE(first.application().delegate().shouldTerminateAfterLastWindowClosed());
}
