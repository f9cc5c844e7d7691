#include "app/ui/MainWindow.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace quorl;

TEST(MainWindow, OpensAtItsSizeAndKeepsItsMinimum)
{
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.objectName(), QStringLiteral("main"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quorl"));
    EXPECT_EQ(window.size(), QSize(1240, 780));
    window.resize(400, 300);
    EXPECT_GE(window.width(), 820);
    EXPECT_GE(window.height(), 520);
}
