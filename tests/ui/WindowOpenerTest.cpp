#include "shell/WindowOpener.h"

#include "TestApplication.h"
#include "TestSupport.h"
#include "shell/Activation.h"
#include "shell/MainWindowRef.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <memory>

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

// Windows of the test's own, named as the scenes name theirs.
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
};

} // namespace

TEST_F(WindowOpenerTest, ShowingASceneTwiceGivesOneWindow)
{
    // The application's scenes store their opener.
    test::OwnApplication app;
    app.application();
    ASSERT_TRUE(WindowOpener::hasAction());
    WindowOpener::show(QStringLiteral("import"), false);
    WindowOpener::show(QStringLiteral("import"), false);
    EXPECT_EQ(openWindowsNamed(QStringLiteral("import")), 1);
    ASSERT_NE(WindowOpener::window(QStringLiteral("import")), nullptr);

    // Closed, it opens again as the same single window.
    WindowOpener::window(QStringLiteral("import"))->close();
    EXPECT_EQ(WindowOpener::window(QStringLiteral("import")), nullptr);
    WindowOpener::show(QStringLiteral("import"), false);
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
    WindowOpener::setAction([&opened](const QString &) {
        ++opened;
    });
    const auto forget = qScopeGuard([] {
        WindowOpener::setAction({});
    });

    WindowOpener::show(QStringLiteral("import"), false);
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

    EXPECT_EQ(WindowOpener::window(QStringLiteral("import")), import->windowHandle());
    EXPECT_EQ(WindowOpener::window(QStringLiteral("progress")), nullptr) << "a hidden window is not open";
    EXPECT_EQ(WindowOpener::window(QStringLiteral("settings")), nullptr);
    EXPECT_EQ(WindowOpener::window(QString()), nullptr) << "a window without identifier never matches";

    // "main" prefers the main window reference, and falls back to the name when that window is not open.
    QWidget *reference = window(QStringLiteral("mainReference"));
    MainWindowRef::shared().setWindow(reference->windowHandle());
    EXPECT_EQ(WindowOpener::window(QStringLiteral("main")), reference->windowHandle());
    reference->hide();
    EXPECT_EQ(WindowOpener::window(QStringLiteral("main")), mainByName->windowHandle());
    reference->showMinimized();
    EXPECT_EQ(WindowOpener::window(QStringLiteral("main")), reference->windowHandle()) << "minimised is open";
}

TEST_F(WindowOpenerTest, ShowingMakesQuorlRegularAndOpensNothingWithoutAnAction)
{
    ASSERT_FALSE(WindowOpener::hasAction());
    Activation::setPolicy(ActivationPolicy::accessory);
    WindowOpener::show(QStringLiteral("progress"), false);
    EXPECT_EQ(Activation::policy(), ActivationPolicy::regular);
    EXPECT_EQ(openWindowsNamed(QStringLiteral("progress")), 0);
    ASSERT_TRUE(WindowOpener::isRepeating());
    QTRY_VERIFY(!WindowOpener::isRepeating());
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
        Activation::setPolicy(row.before);
        WindowOpener::show(QStringLiteral("import"), row.toFront);
        // Minimised right after the first fronting: only the repetition can restore it.
        import->showMinimized();
        EXPECT_EQ(WindowOpener::isRepeating(), row.repeated);
        if (row.repeated) {
            QTRY_VERIFY(!import->isMinimized());
        } else {
            EXPECT_TRUE(import->isMinimized()) << "no repetition is coming that could restore it";
        }
        QTRY_VERIFY(!WindowOpener::isRepeating());
        import->close();
    }
}
