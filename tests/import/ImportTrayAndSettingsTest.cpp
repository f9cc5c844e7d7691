/*
 * Tests for the tray menu, the login item and the import settings page, each run against an
 * application or import fixture of its own. The tray tests rebuild the menu with TrayMenu::fill
 * after every change of import state and compare its item texts as a flat list. The login-item
 * tests point XDG_CONFIG_HOME into a temporary folder, so the autostart entry is written and
 * removed there rather than in the user's configuration. The settings tests drive the page's
 * switches and read the row details back.
 */
#include "ImportFixtures.h"
#include "ImportWindowFixture.h"
#include "TestApplication.h"
#include "TestSupport.h"
#include "app/AppDelegate.h"
#include "app/Application.h"
#include "app/TrayMenu.h"
#include "appwidgets/AppCommands.h"
#include "import/LoginItem.h"
#include "import/ui/ImportSettingsView.h"
#include "import/ui/ImportView.h"
#include "shell/OpenItems.h"
#include "widgets/SettingsKit.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QMenu>
#include <QSemaphore>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

// Flattens a menu into its item texts, with a dash for each separator, so a whole menu can be
// compared with one QStringList.
QStringList items(QMenu &menu)
{
    QStringList texts;
    for (const QAction *action : menu.actions())
        texts.append(action->isSeparator() ? QStringLiteral("—") : action->text());
    return texts;
}

// Builds media/<name> under folder, with one JPEG in DCIM/100CANON, and returns that root; EXPECT
// rather than ASSERT is used because gtest's ASSERT macros only work in functions returning void.
QString cardWithPhoto(const QString &folder, const QString &name)
{
    const QString root = test::makeFolder(folder, QStringLiteral("media/") + name);
    EXPECT_TRUE(
        test::writeImage(test::makeFolder(root, QStringLiteral("DCIM/100CANON")) + QStringLiteral("/IMG_1.JPG")));
    return root;
}

// Points the user's configuration folder into the test's own folder while it lives.
class ConfigHome
{
public:
    // Keeps the previous value so the destructor can put it back when the test's scope ends.
    explicit ConfigHome(const QString &path)
        : m_old(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path));
    }

    ~ConfigHome() { qputenv("XDG_CONFIG_HOME", m_old); }

private:
    QByteArray m_old;
};

} // namespace

// Quit from the tray is the application's quit: with an import running it asks before anything stops.
TEST(TrayMenu, QuitAsksFirstWhileAJobRuns)
{
    test::OwnApplication app;
    AppDelegate &delegate = app.application().delegate();
    int questions = 0;
    int quits = 0;
    delegate.setJobs({[] {
                          return true;
                      },
        [] {}});
    // A false answer stands for the user choosing to keep the job, so eventLoopEnd must not be
    // reached.
    app.answers.stopJobs = [&questions] {
        ++questions;
        return false;
    };
    app.answers.eventLoopEnd = [&quits] {
        ++quits;
    };
    QMenu menu;
    TrayMenu::fill(
        menu, app.context().importState(), app.context().activity(), *Application::commandsFor(app.context()));
    // The last action is "Quit Quorl", as the menu layout in the next test shows.
    menu.actions().constLast()->trigger();
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(quits, 0) << "the answer was to keep the job running";
}

TEST(TrayMenu, ListsTheCardsTheJobsAndTheWindows)
{
    test::ImportAppFixture f;
    QMenu menu;
    TrayMenu::fill(menu, f.context.importState(), f.context.activity(), *Application::commandsFor(f.context));
    EXPECT_EQ(items(menu),
        (QStringList{"No card inserted", "Import From Folder…", "—", "Open Quorl", "Settings…", "—", "Quit Quorl"}));
    // The "No card inserted" line is only a label, so it stays disabled.
    EXPECT_FALSE(menu.actions().at(0)->isEnabled());
    EXPECT_EQ(TrayMenu::toolTip(std::nullopt), QStringLiteral("Quorl"));
    // The tooltip adds the percentage only when one is given; std::nullopt leaves the bare name.
    EXPECT_EQ(TrayMenu::toolTip(42), QStringLiteral("Quorl — 42%"));

    const QString a = cardWithPhoto(f.dir.path(), QStringLiteral("A"));
    const QString b = cardWithPhoto(f.dir.path(), QStringLiteral("B"));
    f.settings.setOpenOnCard(false);
    f.planner.startWatching();
    f.volumes.set({a, b});
    // Both fake volumes have to be seen as cards within 5000 ms before the menu is filled again.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return f.state.cards().size() == 2;
        },
        5000));
    TrayMenu::fill(menu, f.context.importState(), f.context.activity(), *Application::commandsFor(f.context));
    // Cards come first, in the order the volumes were set, ahead of the folder item.
    EXPECT_EQ(items(menu).mid(0, 3), (QStringList{"Import From “A”…", "Import From “B”…", "Import From Folder…"}));

    // During an import its progress is offered, cut to a whole percent.
    QSemaphore go;
    // Copies block on the semaphore until it is released, so the import stays at 0% while the menu
    // is read.
    f.holdCopies(go);
    f.settings.setPhotoFolder(f.dir.file(QStringLiteral("library")));
    f.settings.setBackups({});
    // Index 1 is "Import From “B”…", which is why the chosen source must be named B.
    menu.actions().at(1)->trigger();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return f.state.phase() == ImportState::Phase::ready;
        },
        5000));
    EXPECT_EQ(f.state.source()->name, QStringLiteral("B"));
    f.runner.startImport();
    TrayMenu::fill(menu, f.context.importState(), f.context.activity(), *Application::commandsFor(f.context));
    // The first two items are the cards, so the progress item sits at index 2.
    EXPECT_EQ(items(menu).at(2), QStringLiteral("Show Import Progress (0%)"));
    go.release();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return f.state.phase() == ImportState::Phase::done;
        },
        5000));
    TrayMenu::fill(menu, f.context.importState(), f.context.activity(), *Application::commandsFor(f.context));
    // Joining the texts lets one substring search cover every item in the menu.
    EXPECT_FALSE(items(menu).join(QLatin1Char('|')).contains(QStringLiteral("Show Import Progress")));
}

TEST(LoginItem, AnAutostartEntryWithTheLoginOption)
{
    test::TempDir dir;
    ConfigHome home(dir.path());
    // The entry lives in autostart/ under XDG_CONFIG_HOME, which ConfigHome points at the
    // temporary folder.
    const QString file = dir.file(QStringLiteral("autostart/org.quorl.Quorl.desktop"));
    EXPECT_EQ(LoginItem::autostartFile(), file);
    EXPECT_FALSE(LoginItem::isEnabled());

    EXPECT_EQ(LoginItem::setEnabled(true), std::nullopt);
    EXPECT_TRUE(LoginItem::isEnabled());
    const QString text = QString::fromUtf8(test::readBytes(file));
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(text.contains(
        QStringLiteral("Exec=") + QCoreApplication::applicationFilePath() + QStringLiteral(" --login-item\n")))
        << text.toStdString();
    EXPECT_TRUE(OpenItems::isLoginItemLaunch({QStringLiteral("quorl"), QStringLiteral("--login-item")}));
    // Desktop-entry quoting: the path is wrapped in quotes, " and $ get a backslash that is itself
    // doubled, and % is doubled, so `"q"` is written as `\\"q\\"` and `$app%` as `\\$app%%`.
    EXPECT_TRUE(QString::fromUtf8(LoginItem::entry(QStringLiteral("/opt/my \"q\" $app%/quorl")))
                    .contains(QStringLiteral("Exec=\"/opt/my \\\\\"q\\\\\" \\\\$app%%/quorl\" --login-item")));

    EXPECT_EQ(LoginItem::setEnabled(false), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(file));
    // Disabling twice must succeed even though the file is already gone.
    EXPECT_EQ(LoginItem::setEnabled(false), std::nullopt) << "removing what is not there is no failure";
}

TEST(ImportSettingsPage, LoginErrorsAndTheVideosRow)
{
    test::ImportFixture f;
    // Created after the fixture so the entry goes into the fixture's own folder.
    ConfigHome home(f.dir.path());
    ImportSettingsView page(f.settings, f.connections, f.shell);
    page.show();
    EXPECT_FALSE(page.loginSwitch()->isChecked());
    EXPECT_EQ(page.loginRow()->detail(), QStringLiteral("Quorl starts quietly in the tray, ready for your next card."));

    page.loginSwitch()->click();
    EXPECT_TRUE(page.loginSwitch()->isChecked());
    EXPECT_TRUE(LoginItem::isEnabled());
    page.loginSwitch()->click();
    EXPECT_FALSE(LoginItem::isEnabled());

    // A file where the autostart folder must be: the error shows and the switch stays off.
    ASSERT_TRUE(QDir(f.dir.file(QStringLiteral("autostart"))).removeRecursively());
    ASSERT_TRUE(test::writeBytes(f.dir.file(QStringLiteral("autostart")), "x"));
    page.loginSwitch()->click();
    EXPECT_FALSE(page.loginSwitch()->isChecked());
    // The failure text replaces the usual description in the row's detail.
    EXPECT_EQ(page.loginRow()->detail(), QStringLiteral("Not a directory"));

    EXPECT_TRUE(page.videosRow()->isVisible());
    page.separateVideosSwitch()->click();
    EXPECT_FALSE(f.settings.separateVideos());
    // Turning off separate videos also hides the row for the Videos folder.
    EXPECT_FALSE(page.videosRow()->isVisible()) << "the Videos row goes with the switch";
}

// The skip switch explains the whole rule where it is set, in the import window and on the settings page: a
// card file whose name and size match but whose time differs is still compared by its bytes.
TEST(ImportSettingsPage, TheSkipSwitchNamesTheWholeRuleInBothPlaces)
{
    test::ImportWindowFixture f;
    ImportSettingsView page(f.settings, f.context.connections(), f.answers);
    const QString title = QStringLiteral("Skip files already imported");
    const QString rule = QStringLiteral("Same name, size and time in the destination, then the bytes.");
    // The same rule is checked on the settings page and in the import window's view; SCOPED_TRACE
    // names the class of whichever one fails.
    QWidget *surfaces[] = {&page, &f.view()};
    for (QWidget *surface : surfaces) {
        SCOPED_TRACE(surface->metaObject()->className());
        const QList<SettingsRow *> rows = surface->findChildren<SettingsRow *>();
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const SettingsRow *r) {
            return r->label() == title;
        });
        // The ASSERT stops the test when either surface lacks the row, before the iterator is
        // dereferenced.
        ASSERT_NE(row, rows.end());
        EXPECT_EQ((*row)->detail(), rule);
    }
}
