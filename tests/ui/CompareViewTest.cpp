#include "viewer/ui/CompareView.h"

#include "MainWindowFixture.h"
#include "browser/Culling.h"
#include "browser/FolderLoader.h"
#include "model/CompareState.h"
#include "model/Panels.h"
#include "viewer/Comparison.h"
#include "viewer/ui/Filmstrip.h"

#include <QCoreApplication>
#include <QTest>

using namespace quorl;
using namespace quorl::test;

namespace
{

class CompareViewTest : public MainWindowFixture
{
protected:
    CompareView &compare()
    {
        CompareView *view = window().findChild<CompareView *>();
        EXPECT_TRUE(view);
        return *view;
    }

    void click(QWidget *pane)
    {
        QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(pane->width() / 2, pane->height() / 2));
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(CompareViewTest, TwoPanesWithHeadersAndTheClickedOneTakesTheCullingKeys)
{
    for (const char *name : {"A.jpg", "B.jpg", "C.jpg"})
        ASSERT_TRUE(writeImage(dir.file(QString::fromLatin1(name)), 48, 32));
    context().loader().load(dir.path());
    browser().setAutoAdvance(false);
    context().comparison().toggleCompare();
    ASSERT_EQ(browser().mode(), ViewMode::compare);
    CompareView &view = compare();
    ASSERT_TRUE(view.isVisible());
    const QString left = browser().current();
    const QString right = browser().compare().candidate();
    ASSERT_FALSE(right.isEmpty());
    EXPECT_EQ(view.leftPane()->headerTexts().first(), QStringLiteral("Left"));
    EXPECT_EQ(view.rightPane()->headerTexts().first(), QStringLiteral("Right"));
    EXPECT_EQ(view.leftPane()->photo(), left);
    EXPECT_EQ(view.rightPane()->photo(), right);
    EXPECT_FALSE(view.placeholder()->isVisible());

    // The left pane clicked, then P (what the key router calls for it): the left photo is picked.
    click(view.leftPane());
    EXPECT_EQ(browser().compare().activeComparePane(), ComparePane::left);
    EXPECT_TRUE(view.leftPane()->isActive());
    EXPECT_FALSE(view.rightPane()->isActive());
    context().culling().setFlag(Flag::pick);
    EXPECT_EQ(browser().flag(left), Flag::pick);
    EXPECT_EQ(browser().flag(right), Flag::none);
    EXPECT_EQ(view.leftPane()->headerTexts(),
        (QStringList{QStringLiteral("Left"), QStringLiteral("Pick"), QStringLiteral("A.jpg")}));

    // The right pane clicked, then 3: three stars on the right photo and in its header.
    click(view.rightPane());
    EXPECT_EQ(browser().compare().activeComparePane(), ComparePane::right);
    context().culling().setRating(3);
    EXPECT_EQ(browser().rating(right), 3);
    EXPECT_EQ(view.rightPane()->headerTexts().at(1), QString(3, QChar(0x2605)));
    EXPECT_EQ(CompareView::hints(),
        QStringLiteral(
            "\u2190 \u2192 change right photo \u00b7 \u2191 right photo wins \u00b7 click a side, then P / X / "
            "1\u20135 \u00b7 C or Esc to close"));

    // The filmstrip follows its switch.
    browser().panels().setShowFilmstrip(true);
    EXPECT_TRUE(view.filmstrip()->isVisible());
    browser().panels().setShowFilmstrip(false);
    EXPECT_FALSE(view.filmstrip()->isVisible());
}
