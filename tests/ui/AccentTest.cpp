/*
 * Checks that the accent colour stored in the settings reaches widget palettes and the tint
 * painter, and that changes take effect straight away. The Accent fixture builds Defaults over a
 * settings file in a temporary folder and installs the accent on it before each test body runs.
 * Each test then writes keys through that same Defaults object and reads the result back from a
 * palette, a painted image or a grabbed sidebar.
 */
#include "TestContext.h"
#include "TestSupport.h"
#include "ViewParts.h"
#include "library/ui/SidebarTree.h"
#include "library/ui/SidebarView.h"
#include "platform/Defaults.h"
#include "widgets/AccentTint.h"
#include "widgets/QuorlAccent.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

using namespace quorl;
using quorl::test::TempDir;

namespace
{

class Accent : public ::testing::Test
{
protected:
    // Members are built in declaration order, so the TempDir exists before Defaults opens a file
    // inside it.
    Accent()
        : defaults(settings.file(QStringLiteral("settings.json")))
    {
        // Installing here, before any widget exists, lets every test's windows pick up the accent
        // from the start.
        QuorlAccent::install(defaults);
    }

    // Only the Active group's Highlight role is compared, so other roles and groups are left
    // unchecked.
    static QColor highlightOf(const QWidget &widget)
    {
        return widget.palette().color(QPalette::Active, QPalette::Highlight);
    }

    TempDir settings;
    Defaults defaults;
};

} // namespace

TEST_F(Accent, EveryWindowTakesTheAccentAndFollowsItsChangesAtOnce)
{
    QWidget window;
    // The child is checked rather than the window, so the accent must reach widgets nested inside
    // a window.
    auto *child = new QWidget(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(highlightOf(*child), QColor(0xF0, 0x60, 0x3A)) << "the default accent, Quorl Orange";

    // Created before the change but shown only after it.
    QWidget later;
    defaults.setString(QStringLiteral("accentHex"), QStringLiteral("#2F6FEB"));
    EXPECT_EQ(highlightOf(*child), QColor(0x2F, 0x6F, 0xEB)) << "an open window follows at once";
    later.show();
    EXPECT_EQ(highlightOf(later), QColor(0x2F, 0x6F, 0xEB)) << "a window shown later takes it too";

    // Rows run in order through setObject, and the last row leaves the lower-case colour stored,
    // which the check after the system switch is turned off expects.
    const struct {
        const char *rule;
        QJsonValue hex;
        QColor expected;
    } rows[] = {
        {"an empty text gives the default accent", QStringLiteral(""), QColor(0xF0, 0x60, 0x3A)},
        {"three digits give the default accent", QStringLiteral("#abc"), QColor(0xF0, 0x60, 0x3A)},
        {"lower case is read", QStringLiteral("#0f9d74"), QColor(0x0F, 0x9D, 0x74)},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        defaults.setObject(QStringLiteral("accentHex"), row.hex);
        EXPECT_EQ(highlightOf(*child), row.expected);
    }

    // While the switch is on, the application palette's own highlight wins over the stored hex.
    defaults.setBool(QStringLiteral("useSystemAccent"), true);
    EXPECT_EQ(highlightOf(*child), QApplication::palette().color(QPalette::Active, QPalette::Highlight));
    defaults.setBool(QStringLiteral("useSystemAccent"), false);
    EXPECT_EQ(highlightOf(*child), QColor(0x0F, 0x9D, 0x74));
}

TEST_F(Accent, TheTintFollowsItsAmountAndTheSwitchOfEachArea)
{
    defaults.setString(QStringLiteral("accentHex"), QStringLiteral("#2F6FEB"));
    // Paints the tint over a white 4×4 image and reads an inner pixel, so any tint at all changes
    // it.
    const auto tintOver = [](TintArea area) {
        QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        AccentTint::paint(&painter, QRectF(0, 0, 4, 4), area, false);
        painter.end();
        return QColor(image.pixel(1, 1));
    };

    const struct {
        const char *rule;
        double amount;
        bool sidebar, photos;
        bool sidebarTinted, photosTinted;
    } rows[] = {
        {"nothing at 0, whatever the switches say", 0.0, true, true, false, false},
        {"both areas at 0.3", 0.3, true, true, true, true},
        {"only the photos with the sidebar switched off", 0.3, false, true, false, true},
        {"only the sidebar with the photos switched off", 0.3, true, false, true, false},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        defaults.setNumber(QStringLiteral("tintAmount"), row.amount);
        defaults.setBool(QStringLiteral("tintSidebar"), row.sidebar);
        defaults.setBool(QStringLiteral("tintPhotos"), row.photos);
        // Only the presence of a tint is tested, not its strength.
        EXPECT_EQ(tintOver(TintArea::sidebar) != QColor(Qt::white), row.sidebarTinted);
        EXPECT_EQ(tintOver(TintArea::photos) != QColor(Qt::white), row.photosTinted);
    }
}

TEST_F(Accent, TheSidebarIsTintedBlueAndRepaintsWhenTheSettingChanges)
{
    // Built over the fixture's Defaults, so the sidebar reads the keys this test writes.
    test::TestContext own(defaults);
    SidebarView sidebar(own.context.browser(),
        own.context.folderTree(),
        own.context.volumes(),
        own.context.defaults(),
        test::sidebarActions(own.context));
    sidebar.resize(240, 500);
    sidebar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sidebar));
    // Grabs afresh on each call, 8 pixels above the bottom of the tree's viewport where the list
    // is empty, so a repaint after a setting change is seen.
    const auto emptyListPixel = [&sidebar] {
        QWidget *list = sidebar.tree()->viewport();
        const QPoint below = list->mapTo(&sidebar, QPoint(list->width() / 2, list->height() - 8));
        return QColor(sidebar.grab().toImage().pixel(below));
    };
    const QColor plain = emptyListPixel();
    defaults.setString(QStringLiteral("accentHex"), QStringLiteral("#2F6FEB"));
    defaults.setNumber(QStringLiteral("tintAmount"), 0.3);
    const QColor tinted = emptyListPixel();
    // The blue-minus-red gap must widen by more than 30; a plain grey ground has a gap of 0, so
    // the tinted gap must exceed 30.
    EXPECT_GT(tinted.blue() - tinted.red(), plain.blue() - plain.red() + 30) << "the list ground turns blue";
    const QImage whole = sidebar.grab().toImage();
    // A point 6 pixels in from the right edge and 4 down from the top lies in the title area.
    const QColor top(whole.pixel(sidebar.width() - 6, 4));
    EXPECT_GT(top.blue(), top.red()) << "the title area is tinted as well";
}
