/*
 * Checks that the stored appearance value, read by Prefs::appearance and applied by
 * Prefs::applyAppearance, changes the whole application. "dark" and "light" bring in Fusion, still
 * wrapped in ControlStyle, with a window colour inside a lightness band. Any other value, or none,
 * restores the style name and window colour captured before the first row. The rows run in order
 * on one store, so each row also shows that the previous look is undone.
 */
#include "chrome/ui/Appearance.h"

#include "TestSupport.h"
#include "chrome/Prefs.h"
#include "platform/Defaults.h"
#include "widgets/ControlStyle.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

// The style under the application's marks.
QString styleName()
{
    // When the application style is the ControlStyle wrapper, the name compared is that of the
    // style beneath it, so wrapped and unwrapped styles give the same kind of name.
    const auto *ours = qobject_cast<const ControlStyle *>(QApplication::style());
    return ours ? ours->baseName() : QApplication::style()->name();
}

} // namespace

TEST(Appearance, LightAndDarkSwitchPalettesAndEverythingElseRestoresTheSystemLook)
{
    // Captured before any row runs, since the non-Fusion rows compare against the look the
    // application started with.
    const QString systemStyle = styleName();
    const QColor systemWindow = QApplication::palette().color(QPalette::Window);
    // Shown before any change, so the rows check that a widget that already exists takes the new
    // palette, not only widgets made later.
    QWidget existing; // windows already open follow the change
    existing.show();

    // Lightness bounds of -1 are never read: only Fusion rows check them. The case-sensitive
    // "Dark" row sits between two Fusion rows, so the system look must come back from a dark one.
    const struct {
        const char *rule;
        QJsonValue stored;
        bool fusion;
        int minLightness, maxLightness; // of the window colour
    } rows[] = {
        {"dark is Fusion with a dark window colour", QStringLiteral("dark"), true, 0, 90},
        {"\"Dark\" is not dark: the system look returns", QStringLiteral("Dark"), false, -1, -1},
        {"light is Fusion with a light window colour", QStringLiteral("light"), true, 200, 255},
        {"dark again", QStringLiteral("dark"), true, 0, 90},
        {"a missing value follows the system", QJsonValue(QJsonValue::Undefined), false, -1, -1},
    };

    test::TempDir dir;
    Defaults store(dir.file(QStringLiteral("settings.json")));
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        store.setObject(QStringLiteral("appearance"), row.stored);
        Prefs::applyAppearance(Prefs::appearance(store));
        // Delivers the queued style and palette change events to the existing widget before its
        // palette is read.
        QCoreApplication::processEvents();
        const QColor window = QApplication::palette().color(QPalette::Window);
        EXPECT_EQ(existing.palette().color(QPalette::Window), window);
        if (row.fusion) {
            EXPECT_EQ(styleName().toLower(), QStringLiteral("fusion"));
            EXPECT_TRUE(qobject_cast<const ControlStyle *>(QApplication::style())) << "with the marks made plain";
            // QColor::lightness runs from 0 to 255, so dark means at most 90 and light at least
            // 200.
            EXPECT_GE(window.lightness(), row.minLightness);
            EXPECT_LE(window.lightness(), row.maxLightness);
            // Text stays readable on its window.
            EXPECT_GT(
                std::abs(QApplication::palette().color(QPalette::WindowText).lightness() - window.lightness()), 128);
        } else {
            EXPECT_EQ(styleName(), systemStyle);
            EXPECT_EQ(window, systemWindow);
        }
    }
}
