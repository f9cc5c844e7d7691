/*
 * Tests the app's tooltips. Help texts are set with tip(); a TipCenter shared by all controls
 * waits a delay after the pointer enters one, then shows a single TipBubble, and hides it on
 * leaving, on clicks, keys or scrolling, and when the text becomes empty. The TipWindow fixture
 * sends made-up enter and leave events to two tool buttons instead of moving the real pointer. It
 * also hides the shared center before and after each test, because its state outlives every test.
 * Other tests call the pure helpers directly: split, which cuts a trailing key off a help text,
 * and place, which puts a bubble beside the pointer; they also read the accessible names and
 * descriptions that tip() gives.
 */
#include "widgets/Tip.h"

#include "TestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

// A window with two controls that carry help texts.
class TipWindow : public ::testing::Test
{
protected:
    TipWindow()
    {
        auto *row = new QHBoxLayout(&window);
        first = new QToolButton(&window);
        second = new QToolButton(&window);
        row->addWidget(first);
        row->addWidget(second);
        // Each help text ends with its key in parentheses, which the bubble shows apart from the
        // text.
        tip(first, QStringLiteral("Zoom In (Ctrl+=)"));
        tip(second, QStringLiteral("Show sidebar (S)"));
        window.resize(200, 60);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The shared tip center outlives each test: the bubble an earlier one left would make the first
        // hover here a quick switch.
        center().hide();
        // After a hide, the next bubble comes at once for a short while. This waits until that
        // time has passed, so the first hover waits its full delay.
        QTRY_VERIFY(!center().showsAtOnce());
    }

    ~TipWindow() override { center().hide(); }

    static TipCenter &center() { return TipCenter::shared(); }

    static void enter(QWidget *widget)
    {
        // The same point serves as the local and the window position. The event is delivered at
        // once, without a real pointer.
        const QPointF local(4, 4);
        QEnterEvent event(local, local, widget->mapToGlobal(local));
        QApplication::sendEvent(widget, &event);
    }

    static void leave(QWidget *widget)
    {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(widget, &event);
    }

    // Shows the first control's bubble without waiting for the delay.
    void showFirst()
    {
        enter(first);
        // Entering first makes the first button the owner, so the bubble shows its text.
        center().show(false);
        ASSERT_TRUE(center().isShown());
    }

    static int bubbleWindows()
    {
        // Counts visible top-level bubbles. A count of 1 proves that moving between controls
        // reuses the one bubble instead of opening another.
        int count = 0;
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows)
            count += window->isVisible() && qobject_cast<TipBubble *>(window) ? 1 : 0;
        return count;
    }

    QWidget window;
    QToolButton *first;
    QToolButton *second;
};

} // namespace

TEST_F(TipWindow, ShowsAfterTheDelayAndOnlyWhileThePointerStays)
{
    QElapsedTimer clock;
    clock.start();
    enter(first);
    EXPECT_TRUE(center().isPending());
    EXPECT_FALSE(center().isShown());
    // Waits up to ten times the delay so a busy machine does not fail the test.
    QTRY_VERIFY_WITH_TIMEOUT(center().isShown(), 10 * TipCenter::kDelayMs);
    // Allows 10 ms less than the delay, for timer granularity.
    EXPECT_GE(clock.elapsed(), TipCenter::kDelayMs - 10);
    EXPECT_EQ(center().bubble()->parts().text, QStringLiteral("Zoom In"));
    EXPECT_EQ(center().bubble()->parts().shortcut, QStringLiteral("Ctrl+="));

    // Leaving hides it; leaving a control late never hides the tooltip of the one that took over.
    enter(second);
    EXPECT_TRUE(center().isShown()) << "moving on from a visible bubble shows the next one at once";
    EXPECT_EQ(center().text(), QStringLiteral("Show sidebar (S)"));
    EXPECT_EQ(bubbleWindows(), 1);
    // A late leave from the first button is ignored because the second now owns the bubble.
    leave(first);
    EXPECT_TRUE(center().isShown());
    leave(second);
    EXPECT_FALSE(center().isShown());

    // Within 0.5 s of the last bubble the next one comes at once.
    enter(first);
    EXPECT_TRUE(center().isShown());
    EXPECT_FALSE(center().isPending());
}

TEST_F(TipWindow, LeavingBeforeTheDelayShowsNothing)
{
    enter(first);
    ASSERT_TRUE(center().isPending());
    leave(first);
    EXPECT_FALSE(center().isPending());
    EXPECT_FALSE(center().isShown());
}

TEST_F(TipWindow, ClicksKeysAndScrollingHideTheBubble)
{
    const struct {
        const char *rule;
        std::function<void(QWidget *)> act;
    } rows[] = {
        {"a mouse press",
            [](QWidget *w) {
                QTest::mousePress(w, Qt::LeftButton);
                QTest::mouseRelease(w, Qt::LeftButton);
            }},
        {"a right mouse press",
            [](QWidget *w) {
                QTest::mousePress(w, Qt::RightButton);
                QTest::mouseRelease(w, Qt::RightButton);
            }},
        {"a key press",
            [](QWidget *w) {
                QTest::keyClick(w, Qt::Key_A);
            }},
        {"the scroll wheel",
            [](QWidget *w) {
                QWheelEvent wheel(QPointF(4, 4),
                    w->mapToGlobal(QPointF(4, 4)),
                    QPoint(),
                    QPoint(0, 120),
                    Qt::NoButton,
                    Qt::NoModifier,
                    Qt::NoScrollPhase,
                    false);
                QApplication::sendEvent(w, &wheel);
            }},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        showFirst();
        // The action goes to the window, not to the button under the bubble, and still hides the
        // bubble.
        row.act(&window);
        EXPECT_FALSE(center().isShown());
        // An owner of 0 means no control holds the tooltip, so it stays hidden until the pointer
        // enters again.
        EXPECT_EQ(center().owner(), 0u) << "the tooltip does not come back until the pointer enters again";
    }
    // A pending one is cancelled too.
    center().hide();
    QTRY_VERIFY(!center().showsAtOnce()); // past the quick switch, the next tooltip waits its delay
    enter(first);
    ASSERT_TRUE(center().isPending());
    QTest::keyClick(&window, Qt::Key_A);
    EXPECT_FALSE(center().isPending());
}

TEST_F(TipWindow, AChangedTextRedrawsInPlaceAndAnEmptyOneHides)
{
    showFirst();
    const QRect before = center().bubble()->geometry();
    tip(first,
        QStringLiteral("A much longer help text than the one before, long enough to wrap at the column's width"));
    const QRect after = center().bubble()->geometry();
    // The bottom-left corner stays put, so a taller bubble grows upward.
    EXPECT_EQ(after.bottomLeft(), before.bottomLeft());
    EXPECT_GT(after.height(), before.height()) << "a long text wraps and the bubble grows";
    // Long text wraps at a width of at most 320.
    EXPECT_LE(TipBubble::width(center().bubble()->parts().text), 320);
    tip(first, QString());
    EXPECT_FALSE(center().isShown());
}

TEST_F(TipWindow, QtsOwnTooltipsAreNeverShown)
{
    second->setToolTip(QStringLiteral("toolkit text"));
    // A ToolTip help event is what the toolkit sends to show a setToolTip text. The app's controls
    // must swallow it.
    QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), second->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(second, &help);
    EXPECT_FALSE(QToolTip::isVisible());
}

TEST(TipSplit, KeysAreSplitOffTheLinuxWay)
{
    // A key is split off only when it is a recognized name in parentheses at the end of some text.
    // Tab, lowercase keys, a parenthesis with no text before it, and a choice of two keys all stay
    // in the text.
    const struct {
        const char *text, *main, *shortcut;
    } rows[] = {
        {"Zoom In (Ctrl+=)", "Zoom In", "Ctrl+="},
        {"Full screen window (F11)", "Full screen window", "F11"},
        {"Print (Alt+Ctrl+P)", "Print", "Alt+Ctrl+P"},
        {"Show Info (Shift+Ctrl+I)", "Show Info", "Shift+Ctrl+I"},
        {"Add this folder to Favorites (Meta+Ctrl+T)", "Add this folder to Favorites", "Meta+Ctrl+T"},
        {"Pick (P)", "Pick", "P"},
        {"Next (\u2192)", "Next", "\u2192"},
        {"Enclosing folder (Alt+Up)", "Enclosing folder", "Alt+Up"},
        {"Focus the list (Tab)", "Focus the list (Tab)", ""},
        {"Mark (x)", "Mark (x)", ""},
        {"Deselect  (Ctrl+D or Shift+Ctrl+A)", "Deselect  (Ctrl+D or Shift+Ctrl+A)", ""},
        {"Tint the photo background (grid and Loupe)", "Tint the photo background (grid and Loupe)", ""},
        {"Copy (Ctrl+c)", "Copy (Ctrl+c)", ""},
        {"(P)", "(P)", ""},
        {"No key at all", "No key at all", ""},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        const TipBubble::Parts parts = TipBubble::split(QString::fromUtf8(row.text));
        EXPECT_EQ(parts.text, QString::fromUtf8(row.main));
        EXPECT_EQ(parts.shortcut, QString::fromUtf8(row.shortcut));
    }
}

TEST(TipPlacement, BesideThePointerAndKeptOnTheScreen)
{
    // The bubble goes 6 to the right of the pointer and 24 below it, so the pointer at (100, 100)
    // gives (106, 124). Past the right edge it is moved left to keep 4 free. When there is no room
    // below, it goes 18 above the pointer: 580 - 18 - 30 = 532.
    const QRect screen(0, 0, 800, 600);
    const QSize bubble(120, 30);

    const struct {
        const char *rule;
        QPoint pointer;
        QSize size;
        QPoint expected;
    } rows[] = {
        {"below and right of the pointer", {100, 100}, bubble, {106, 124}},
        {"near the right edge it moves left to keep 4", {780, 100}, bubble, {800 - 4 - 120, 124}},
        {"near the bottom it goes above the pointer", {100, 580}, bubble, {106, 580 - 18 - 30}},
        {"in the bottom-right corner both", {790, 590}, bubble, {676, 542}},
        {"wider than the screen keeps its left margin", {100, 100}, {900, 30}, {4, 124}},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(TipCenter::place(row.pointer, row.size, screen), row.expected);
    }
    // With no screen known, the plain offset stands, even though 590 + 24 = 614.
    EXPECT_EQ(TipCenter::place({100, 590}, bubble, std::nullopt), QPoint(106, 614)) << "no screen: no adjustment";
}

TEST_F(TipWindow, TheBubbleStaysOnTheScreenNearItsEdges)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Moves the real pointer near the bottom-right corner of the primary screen's available area.
    QCursor::setPos(available.right() - 2, available.bottom() - 2);
    showFirst();
    const QRect placed = center().bubble()->geometry();
    // The bubble keeps about a 4-pixel margin from the right edge, with one pixel of slack.
    EXPECT_LE(placed.right(), available.right() - 4 + 1);
    EXPECT_LT(placed.bottom(), QCursor::pos().y()) << "above the pointer near the bottom edge";
}

TEST(TipAccessibility, TheHelpTextIsTheNameOrTheDescription)
{
    QWidget window;
    auto *iconOnly = new QToolButton(&window);
    // A tool button shows only its icon by default, so its text is not visible, and the help text
    // becomes its name.
    iconOnly->setIcon(QIcon(QPixmap(16, 16)));
    iconOnly->setText(QStringLiteral("Hide Sidebar"));
    auto *named = new QPushButton(QStringLiteral("Open Folder\u2026"), &window);
    auto *label = new QLabel(QStringLiteral("12 photos"), &window);
    auto *bare = new QWidget(&window);
    tip(iconOnly, QStringLiteral("Hide sidebar (S)"));
    tip(named, QStringLiteral("Choose a folder to browse"));
    tip(label, QStringLiteral("Photos in this folder"));
    tip(bare, QStringLiteral("Thumbnail size"));

    const struct {
        const char *rule;
        QWidget *widget;
        const char *name, *description;
    } rows[] = {
        {"an icon-only button is named by its help text", iconOnly, "Hide sidebar (S)", ""},
        {"a button with visible text keeps it as name", named, "Open Folder\u2026", "Choose a folder to browse"},
        {"a label keeps its text as name", label, "12 photos", "Photos in this folder"},
        {"a drawn control is named by its help text", bare, "Thumbnail size", ""},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        QAccessibleInterface *element = QAccessible::queryAccessibleInterface(row.widget);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->text(QAccessible::Name), QString::fromUtf8(row.name));
        // The description is checked only where the row gives one.
        if (*row.description) {
            EXPECT_EQ(element->text(QAccessible::Description), QString::fromUtf8(row.description));
        }
    }
    // A changed help text renames the control it names.
    tip(iconOnly, QStringLiteral("Show sidebar (S)"));
    EXPECT_EQ(iconOnly->accessibleName(), QStringLiteral("Show sidebar (S)"));
}
