/*
 * Drives the main window end to end through the application that the fixture builds, with a fake
 * shell in place of the user's answers. Each test changes state through the context's opener,
 * loader, culling and browser, or through synthetic mouse, drag and splitter events, then checks
 * which detail view shows, the window title and subtitle, the panes, toasts, undo steps and saved
 * defaults. Asynchronous work is awaited by polling, usually until the loader stops loading or a
 * toast shows the expected text. A few tests build their own application instead of the fixture's,
 * to check the size of a freshly opened window and the scenes.
 */
#include "app/MainWindow.h"

#include "MainWindowFixture.h"
#include "TestApplication.h"
#include "TestSupport.h"
#include "app/DetailColumn.h"
#include "app/EmptyStateViews.h"
#include "app/FolderTitle.h"
#include "app/MainToolbar.h"
#include "app/Scenes.h"
#include "app/StatusBar.h"
#include "browserstate/Browser.h"
#include "browserstate/Panels.h"
#include "browserstate/Toasts.h"
#include "browserstate/UndoHistory.h"
#include "browsing/Culling.h"
#include "browsing/FolderLoader.h"
#include "browsing/FolderOpener.h"
#include "context/AppContext.h"
#include "library/InfoPanelModel.h"
#include "library/ui/GridView.h"
#include "library/ui/InfoPanel.h"
#include "library/ui/SidebarBottomBar.h"
#include "library/ui/SidebarView.h"
#include "platform/Defaults.h"
#include "platform/Sound.h"
#include "send/Transfer.h"
#include "widgets/FlagToast.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

using namespace quorl;
using quorl::test::TempDir;

namespace
{

// Adds helpers on top of the fixture that make a folder of photos and read what the window
// currently shows.
class MainWindowTest : public test::MainWindowFixture
{
protected:
    // Always makes the folder "Shoot" under the fixture's scratch directory, so a second call in
    // the same test adds files to that same folder. Subfolders are made before the photos, and any
    // failure is reported without stopping the test.
    QString folderWith(const QStringList &photos, const QStringList &subfolders = {})
    {
        const QString folder = dir.file(QStringLiteral("Shoot"));
        EXPECT_TRUE(QDir().mkpath(folder));
        for (const QString &name : subfolders)
            EXPECT_TRUE(QDir(folder).mkpath(name));
        for (const QString &name : photos)
            EXPECT_TRUE(test::writeImage(folder + QLatin1Char('/') + name));
        return folder;
    }

    // The subtitle as the window shows it under the folder name; empty while hidden.
    QString subtitle()
    {
        // Reads the label the toolbar's folder title holds; a hidden label counts as no subtitle,
        // so tests can compare against an empty string.
        QLabel *label = window().mainToolbar()->folderTitle()->subtitle();
        return label->isVisible() ? label->text() : QString();
    }

    // qobject_cast gives null when the detail column shows a view of another type, which is why
    // callers assert on the result before they use it.
    template <typename View> View *shown() { return qobject_cast<View *>(window().detail()->currentView()); }
};

} // namespace

// Uses an application of its own rather than the fixture, so the size is checked before anything
// has resized the window.
TEST(MainWindow, OpensAtItsSizeAndKeepsItsMinimum)
{
    test::OwnApplication app;
    MainWindow *window = app.mainWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->objectName(), QStringLiteral("main"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quorl"));
    EXPECT_EQ(window->size(), QSize(1240, 780));
    // Asking for 400×300 must be clamped by the window's minimum, so width and height stay at
    // least 820 and 520.
    window->resize(400, 300);
    EXPECT_GE(window->width(), 820);
    EXPECT_GE(window->height(), 520);
}

// Nothing is opened here, so the window shows the empty state of a fresh start.
TEST_F(MainWindowTest, WithNothingOpenTheColumnInvitesToOpenAFolder)
{
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Quorl"));
    EXPECT_EQ(subtitle(), QString());
    auto *empty = shown<EmptyFolderView>();
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->titleLabel()->text(), QStringLiteral("Open a folder to start"));
    EXPECT_EQ(
        empty->hintLabel()->text(), QStringLiteral("Pick a folder in the sidebar, drop one here, or choose one."));
    EXPECT_EQ(empty->openButton()->text(), QStringLiteral("Open Folder\u2026"));
    EXPECT_TRUE(window().sidebar()->isVisible());
    EXPECT_FALSE(window().infoPane()->isVisible());
    // The splitter's first section is the sidebar and the third the info pane, an order the later
    // tests rely on.
    const int sidebarWidth = window().splitter()->sizes().at(0);
    EXPECT_GE(sidebarWidth, MainWindow::kSidebarMinWidth);
    EXPECT_LE(sidebarWidth, MainWindow::kSidebarMaxWidth);
}

TEST_F(MainWindowTest, OpenFolderOpensTheChosenFolderAndAnEmptyOneSaysSo)
{
    const QString shoot = folderWith({QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")},
        {QStringLiteral("Raw"), QStringLiteral("Edits")});
    const QString empty = dir.file(QStringLiteral("Nothing"));
    ASSERT_TRUE(QDir().mkpath(empty));
    QString answer = empty;
    // The fake shell answers the folder picker with whatever `answer` holds at the time of the
    // call, since it is captured by reference; setting it again below changes what the next click
    // opens.
    answers.folderOrPhoto = [&answer](const QString &) {
        return answer;
    };

    QTest::mouseClick(shown<EmptyFolderView>()->openButton(), Qt::LeftButton);
    // Polls until the folder read finishes, so the folder and title checks below see the loaded
    // state and not one half way through.
    QTRY_VERIFY(!context().loader().isLoading());
    EXPECT_EQ(browser().folder(), empty);
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Nothing"));
    // The subtitle gives the parent folder's name, here the scratch directory's.
    EXPECT_EQ(subtitle(), QDir(dir.path()).dirName());
    ASSERT_NE(shown<EmptyFolderView>(), nullptr);
    EXPECT_EQ(shown<EmptyFolderView>()->titleLabel()->text(), QStringLiteral("This folder is empty"));

    answer = shoot;
    // The column still shows the empty-folder view, so its button is clicked again to pick the
    // second folder.
    QTest::mouseClick(shown<EmptyFolderView>()->openButton(), Qt::LeftButton);
    // The panel opens in the open folder once that one answered a look; the chosen one is looked at and read.
    QTRY_COMPARE(browser().folder(), shoot);
    QTRY_VERIFY(!context().loader().isLoading());
    EXPECT_EQ(window().detail()->view(), DetailView::grid);
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Shoot"));
    // Worked example: Shoot holds Raw, Edits and three photos, so its subtitle reads the parent's
    // name, then "2 folders", then "3 photos", joined by middle dots.
    EXPECT_EQ(subtitle(), QDir(dir.path()).dirName() + QStringLiteral(" \u00b7 2 folders \u00b7 3 photos"));
}

TEST_F(MainWindowTest, ShowAllPhotosClearsBothRestrictionsAndKeepsTheCurrentPhoto)
{
    const QString shoot = folderWith({QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")});
    context().opener().open(shoot);
    QTRY_VERIFY(!context().loader().isLoading());
    const QString a = browser().allPhotos().at(0);
    const QString b = browser().allPhotos().at(1);
    // Ratings are given to photos by path; the third photo stays unrated.
    context().culling().setRating(1, a);
    context().culling().setRating(4, b);
    // With ratings 1, 4 and none, no photo reaches a minimum of 5, which is what brings up the
    // empty-filter view.
    browser().setMinRating(5);
    ASSERT_TRUE(browser().photos().isEmpty());

    // The view stays while the reason changes, and says the reason.
    auto *empty = shown<EmptyFilterView>();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->titleLabel()->text(), QStringLiteral("No photos rated \u2605\u2605\u2605\u2605\u2605"));
    browser().setFilter(FlagFilter::rejects);
    // With both a flag filter and a minimum rating set, the expected title names the flag filter
    // and no longer the rating.
    browser().setMinRating(3);
    EXPECT_EQ(shown<EmptyFilterView>(), empty);
    EXPECT_EQ(empty->titleLabel()->text(), QStringLiteral("No rejects in this folder"));

    // The filter goes first, which leaves b alone in the list and current; the rating then brings the
    // others back around it.
    QTest::mouseClick(empty->showAllButton(), Qt::LeftButton);
    EXPECT_EQ(browser().filter(), FlagFilter::all);
    EXPECT_EQ(browser().minRating(), 0);
    EXPECT_EQ(browser().photos(), browser().allPhotos());
    // b, rated 4, is still current after both restrictions are dropped, and the grid is back
    // because photos show again.
    EXPECT_EQ(browser().current(), b);
    EXPECT_EQ(window().detail()->view(), DetailView::grid);
}

TEST_F(MainWindowTest, CompareWithOneShownPhotoShowsTheLoupeAndKeepsTheMode)
{
    const QString shoot = folderWith({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    context().opener().open(shoot);
    QTRY_VERIFY(!context().loader().isLoading());
    // Only the first photo is picked, so the picks filter below leaves exactly one photo.
    context().culling().setFlag(Flag::pick, browser().allPhotos().at(0));
    browser().setMode(ViewMode::compare);
    EXPECT_EQ(window().detail()->view(), DetailView::compare);
    browser().setFilter(FlagFilter::picks);
    // One shown photo is too few to compare: the detail column falls back to the loupe while the
    // browser's mode stays compare.
    EXPECT_EQ(window().detail()->view(), DetailView::loupe);
    EXPECT_EQ(browser().mode(), ViewMode::compare);
    EXPECT_EQ(window().detail()->currentView()->objectName(), QStringLiteral("loupe"));
}

TEST_F(MainWindowTest, PhotosDroppedFromAnotherFolderAreCopiedInAndOtherFilesPassedOver)
{
    const QString shoot = folderWith({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    context().opener().open(shoot);
    QTRY_COMPARE(browser().folder(), shoot);
    // A second scratch directory stands for another folder; its a.jpg has the same name as a photo
    // already in Shoot.
    const TempDir elsewhere;
    const QString taken = elsewhere.file(QStringLiteral("a.jpg"));
    const QString fresh = elsewhere.file(QStringLiteral("c.jpg"));
    const QString notes = elsewhere.file(QStringLiteral("notes.txt"));
    ASSERT_TRUE(test::writeImage(taken));
    ASSERT_TRUE(test::writeImage(fresh));
    ASSERT_TRUE(test::writeBytes(notes, "not a photo"));
    // The centre of the detail column, in window coordinates, since the events below are sent to
    // the window itself and not to a child widget.
    const QPoint where = window().detail()->mapTo(&window(), window().detail()->rect().center());
    // What another application's drag delivers: enter, then the drop; true when both were taken.
    const auto drop = [&](const QList<QUrl> &urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // A Qt event starts out accepted, so acceptance is cleared first; otherwise the check
        // would pass whether or not the window took the event.
        enter.setAccepted(false);
        QApplication::sendEvent(&window(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent event(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        event.setAccepted(false);
        QApplication::sendEvent(&window(), &event);
        return event.isAccepted();
    };

    // Four items: a name Shoot already has, a web link, a text file and a new photo. Only the two
    // local photos count, and the copy of a.jpg takes the name "a 2.jpg" beside the original, as
    // the listing below shows.
    EXPECT_TRUE(drop({QUrl::fromLocalFile(taken),
        QUrl(QStringLiteral("https://example.com/d.jpg")),
        QUrl::fromLocalFile(notes),
        QUrl::fromLocalFile(fresh)}));
    // Copying runs in the background, so the toast is polled for up to 10 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(browser().toasts().flagToast(), QStringLiteral("Added 2 photos to Shoot"), 10000);
    EXPECT_EQ(QDir(shoot).entryList(QDir::Files, QDir::Name),
        (QStringList{
            QStringLiteral("a 2.jpg"), QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")}));
    // Both copies of the drop make a single undo step.
    EXPECT_EQ(browser().undoHistory().undoSteps().size(), 1);
    EXPECT_EQ(browser().undoHistory().undoTitle(), QStringLiteral("Undo Add Photos"));

    // Nothing but a file that is no photo: refused with a beep.
    const int beeps = context().sound().beepCount();
    // The window still takes the drop of a lone text file, but it adds nothing: a beep and a toast
    // instead, and no new undo step.
    EXPECT_TRUE(drop({QUrl::fromLocalFile(notes)}));
    QTRY_COMPARE(browser().toasts().flagToast(), QStringLiteral("Only photos can be added here"));
    EXPECT_EQ(context().sound().beepCount(), beeps + 1);
    EXPECT_EQ(browser().undoHistory().undoSteps().size(), 1);

    // A web link alone is no file for the window.
    EXPECT_FALSE(drop({QUrl(QStringLiteral("https://example.com/three.jpg"))}));
}

TEST_F(MainWindowTest, FilesDroppedOnTheGridOutsideItsTilesAreTheWindows)
{
    // Shoot holds a Raw subfolder beside the two photos.
    const QString shoot = folderWith({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}, {QStringLiteral("Raw")});
    context().opener().open(shoot);
    QTRY_VERIFY(!context().loader().isLoading());
    GridView *grid = window().grid();
    ASSERT_NE(grid, nullptr);
    const QString dropped = dir.file(QStringLiteral("new.jpg"));
    ASSERT_TRUE(test::writeImage(dropped));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dropped), QUrl(QStringLiteral("https://example.com/x.jpg"))});
    // The point is the centre of the grid cell at index 1, and the events go straight to the
    // grid's viewport rather than the window.
    const QPoint onPhoto = grid->cellRect(1).center();

    QDragEnterEvent enter(onPhoto, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &enter);
    QDragMoveEvent move(onPhoto, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &move);
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(onPhoto, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    // Only the local file is added; the web link in the same drop is passed over, hence "1 photo".
    QTRY_COMPARE_WITH_TIMEOUT(browser().toasts().flagToast(), QStringLiteral("Added 1 photo to Shoot"), 10000);
    EXPECT_TRUE(QFileInfo::exists(shoot + QStringLiteral("/new.jpg")));
}

TEST_F(MainWindowTest, PanesFollowTheirSwitchesAtOnceAndAfterARestart)
{
    const QString shoot = folderWith({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    context().opener().open(shoot);
    QTRY_VERIFY(!context().loader().isLoading());
    browser().setMode(ViewMode::loupe);
    EXPECT_TRUE(window().infoPane()->isVisible());
    // The info pane is the splitter's third section, and its width must lie within the window's
    // bounds for that pane.
    const int infoWidth = window().splitter()->sizes().at(2);
    EXPECT_GE(infoWidth, MainWindow::kInfoMinWidth);
    EXPECT_LE(infoWidth, MainWindow::kInfoMaxWidth);

    // The grid and the compare view have no info panel; the switch stays on.
    browser().setMode(ViewMode::grid);
    EXPECT_FALSE(window().infoPane()->isVisible());
    // Leaving the loupe hides the pane but keeps the panels' switch on, so going back to the loupe
    // shows it again without any new switch.
    EXPECT_TRUE(browser().panels().showInfo());
    browser().setMode(ViewMode::loupe);
    EXPECT_TRUE(window().infoPane()->isVisible());

    browser().panels().setShowSidebar(false);
    EXPECT_FALSE(window().sidebar()->isVisible());
    browser().panels().setShowInfo(false);
    EXPECT_FALSE(window().infoPane()->isVisible());

    // A new application on the same defaults; the switches turned off above must have been saved
    // to come back off.
    restart();
    context().opener().open(shoot);
    QTRY_VERIFY(!context().loader().isLoading());
    browser().setMode(ViewMode::loupe);
    EXPECT_FALSE(window().sidebar()->isVisible());
    EXPECT_FALSE(window().infoPane()->isVisible());
    browser().panels().setShowSidebar(true);
    browser().panels().setShowInfo(true);
    EXPECT_TRUE(window().sidebar()->isVisible());
    EXPECT_TRUE(window().infoPane()->isVisible());
    // Turning the sidebar back on gives it at least its minimum width, not the zero it may have
    // kept while hidden.
    EXPECT_GE(window().splitter()->sizes().at(0), MainWindow::kSidebarMinWidth);
}

TEST_F(MainWindowTest, APhotoWhoseNameIsNoTextShowsInTheLoupeWithItsHistogramAndFileFacts)
{
    // An empty Shoot: its only photo is the one written below from the bytes of plain.jpg.
    const QString shoot = folderWith({});
    const QString plain = dir.file(QStringLiteral("plain.jpg"));
    ASSERT_TRUE(test::writeImage(plain, 400, 300, QColor(200, 30, 30)));
    // The bytes of plain.jpg are written into Shoot under a name given as raw bytes; the test
    // needs a non-empty path back and then the photo list to hold exactly that path.
    const QString bad = test::writeUndecodedFile(shoot,
        "BAD\xff\xfe"
        "1.jpg",
        test::readBytes(plain));
    ASSERT_FALSE(bad.isEmpty());
    context().opener().open(shoot);
    QTRY_VERIFY(!context().loader().isLoading());
    ASSERT_EQ(browser().photos(), QStringList{bad});
    browser().setMode(ViewMode::loupe);
    browser().panels().setShowInfo(true);

    QWidget *loupe = window().detail()->currentView();
    ASSERT_EQ(loupe->objectName(), QStringLiteral("loupe"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QImage shot = loupe->grab().toImage();
            const QColor centre = shot.pixelColor(shot.rect().center());
            // plain.jpg is filled with (200, 30, 30), so the centre counts as shown once it is
            // clearly red, with room left for scaling and colour handling.
            return centre.red() > 170 && centre.green() < 70 && centre.blue() < 70;
        },
        10000))
        << "the loupe shows the photo";

    auto *panel = qobject_cast<InfoPanel *>(window().infoPane());
    ASSERT_NE(panel, nullptr);
    // Gives the value of the first info row with this label, or an empty string when no row has
    // it.
    const auto rowValue = [&](const QString &label) {
        for (const InfoRow &row : panel->model().info().rows) {
            if (row.label == label)
                return row.value;
        }
        return QString();
    };
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !panel->model().info().histogram.luma.isEmpty();
        },
        10000))
        << "the histogram is drawn from the photo";
    EXPECT_EQ(rowValue(QStringLiteral("File")), QFileInfo(bad).fileName());
    // Only the start is compared, so the row may add more after the dimensions.
    EXPECT_TRUE(rowValue(QStringLiteral("Dimensions")).startsWith(QStringLiteral("400 × 300")));
    EXPECT_FALSE(rowValue(QStringLiteral("Size")).isEmpty());
}

TEST_F(MainWindowTest, DraggingASidePaneShutSwitchesItOff)
{
    const QString shoot = folderWith({QStringLiteral("a.jpg")});
    context().opener().open(shoot);
    QTRY_VERIFY(!context().loader().isLoading());
    browser().setMode(ViewMode::loupe);
    QSplitter *split = window().splitter();
    const QList<int> sizes = split->sizes();
    // The sidebar is shut by giving its width to the centre section, which keeps the total.
    // setSizes alone doesn't emit splitterMoved, so the signal is emitted by hand as a drag would
    // emit it.
    split->setSizes({0, sizes.at(0) + sizes.at(1), sizes.at(2)});
    Q_EMIT split->splitterMoved(0, 1);
    EXPECT_FALSE(browser().panels().showSidebar());
    EXPECT_FALSE(window().sidebar()->isVisible());
    // The switch is written to the defaults as well as shown at once.
    EXPECT_EQ(defaults.boolean(QStringLiteral("showSidebar")), false);

    split->setSizes({0, split->sizes().at(1) + split->sizes().at(2), 0});
    // The second handle is moved to the centre's right edge, which shuts the info pane to zero
    // width.
    Q_EMIT split->splitterMoved(split->sizes().at(1), 2);
    EXPECT_FALSE(browser().panels().showInfo());
    EXPECT_FALSE(window().infoPane()->isVisible());
}

TEST(Scenes, EachSceneHasOneWindowAndTheMainOneItsMenuBar)
{
    test::OwnApplication app;
    Scenes &scenes = app.application().scenes();
    // Opening the settings scene a second time gives the same window back instead of a new one.
    auto *settings = scenes.open(Scene::settings);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->objectName(), QStringLiteral("settings"));
    EXPECT_TRUE(settings->isWindow());
    EXPECT_EQ(scenes.open(Scene::settings), settings);

    auto *main = scenes.open(Scene::main);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(scenes.mainWindow(), main);
    EXPECT_NE(scenes.mainWindow()->menuWidget(), nullptr);
    // The same size and minimum as the first test, here read through the scenes.
    EXPECT_EQ(main->size(), QSize(1240, 780));
    EXPECT_EQ(main->minimumSize(), QSize(820, 520));
}

TEST_F(MainWindowTest, EveryButtonOfTheBarsIsNamedForScreenReaders)
{
    // The folder is handed straight to the loader, and the window() call exposes the window before
    // its bars are searched.
    context().loader().load(folderWith({QStringLiteral("IMG_1.jpg"), QStringLiteral("IMG_2.jpg")}));
    window();
    QWidget *bars[] = {window().mainToolbar(), window().sidebar()->bottomBar(), window().detailStatusBar()};
    int buttons = 0;
    for (QWidget *bar : bars) {
        SCOPED_TRACE(bar->objectName().toStdString());
        QList<QWidget *> controls = bar->findChildren<QWidget *>();
        for (QWidget *control : controls) {
            // Every button counts, and so does the widget named statusBrand although it need not
            // be a button; each must carry an accessible name.
            if (!qobject_cast<QAbstractButton *>(control) && control->objectName() != QLatin1String("statusBrand"))
                continue;
            ++buttons;
            QAccessibleInterface *element = QAccessible::queryAccessibleInterface(control);
            ASSERT_NE(element, nullptr);
            EXPECT_FALSE(element->text(QAccessible::Name).isEmpty())
                << control->metaObject()->className() << " " << control->objectName().toStdString();
        }
    }
    // A floor on the count, so the test fails if the search finds too few controls to mean
    // anything.
    EXPECT_GE(buttons, 10);
}

// The empty column's Open Folder… button is filled with the accent of the moment: a change of accent in
// Settings shows on it at once.
TEST_F(MainWindowTest, TheOpenFolderButtonFollowsTheAccentAtOnce)
{
    auto *empty = shown<EmptyFolderView>();
    ASSERT_NE(empty, nullptr);
    QPushButton *open = empty->openButton();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    // Just inside the top edge: the fill, above the label and the focus ring.
    const auto fill = [open] {
        // Samples the middle of the button two pixels below its top edge.
        return open->grab().toImage().pixelColor(open->width() / 2, 2);
    };
    // Each accent is written to the defaults and the fill polled until every channel is within 16
    // of it; for the first, red must land between 31 and 63.
    for (const QColor accent : {QColor(0x2F, 0x6F, 0xEB), QColor(0xF2, 0xC2, 0x30)}) {
        SCOPED_TRACE(accent.name().toStdString());
        defaults.setString(QStringLiteral("accentHex"), accent.name());
        QTRY_VERIFY2(std::abs(fill().red() - accent.red()) <= 16 && std::abs(fill().green() - accent.green()) <= 16
                && std::abs(fill().blue() - accent.blue()) <= 16,
            qPrintable(fill().name()));
    }
}

// A copy's report that names two skipped backups and ends stopped: at the window's first width and at its
// narrowest, the toast shows the whole of it inside the window, wrapped part by part with the count first, and a
// screen reader is given all of it as a notification.
TEST_F(MainWindowTest, ALongReportIsShownWholeWithinTheWindowAndReadWhole)
{
    context().opener().open(folderWith({QStringLiteral("IMG_1.jpg")}));
    QTRY_COMPARE(browser().photos().size(), 1);
    TransferOutcome outcome;
    outcome.done = 3;
    // Three backup entries, two of them skipped for different reasons, and a copy that ends
    // stopped.
    outcome.backups = {{3, 0, BackupSkip::none}, {0, 0, BackupSkip::listedTwice}, {0, 0, BackupSkip::source}};
    outcome.stopped = true;
    const QString report = transferReport(outcome,
        false,
        QStringLiteral("pick"),
        QStringLiteral("/media/dest"),
        {QStringLiteral("bk1"), QStringLiteral("bk1-link"), QStringLiteral("walk")});
    // These checks pin the report's text, so a failure here points at the report and not at the
    // toast.
    ASSERT_TRUE(report.startsWith(QStringLiteral("Copied 3 picks to dest · backed up · backup to bk1-link")));
    ASSERT_TRUE(report.endsWith(QStringLiteral(" · stopped")));
    // The words of a text in order, whatever lines it is broken into.
    const auto words = [](QString text) {
        // Drops the middle dots and folds every run of whitespace into one space: "a · b" and "a"
        // over "b" on two lines both become "a b".
        return text.remove(QStringLiteral("·")).simplified();
    };

    // The window's opening width and its minimum width.
    for (const int width : {1240, 820}) {
        SCOPED_TRACE(width);
        window().resize(width, 780);
        ASSERT_EQ(window().width(), width);
        // For longer than the checks below take on any machine: a report's own time may run out meanwhile.
        browser().toasts().show(report, 600);
        auto *toast = window().findChild<FlagToast *>();
        ASSERT_TRUE(toast);
        // Waits up to 30 seconds for the toast's fade-in to reach full opacity before its geometry
        // and pixels are checked.
        QTRY_COMPARE_WITH_TIMEOUT(toast->opacity(), 1.0, 30000);

        // The toast's rectangle in window coordinates, used both for the containment check and for
        // the screenshot below.
        const QRect onWindow(toast->mapTo(&window(), QPoint(0, 0)), toast->size());
        EXPECT_TRUE(window().rect().contains(onWindow)) << "the toast lies inside the window";
        EXPECT_TRUE(toast->parentWidget()->rect().contains(toast->geometry())) << "and inside the photos' area";
        const QStringList lines = toast->lines();
        EXPECT_GE(lines.size(), 2) << "wrapped";
        EXPECT_LE(lines.size(), 4) << "to a few lines";
        EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Copied 3 picks to dest"))) << "the count first";
        EXPECT_TRUE(lines.last().endsWith(QStringLiteral("stopped")));
        EXPECT_EQ(words(lines.join(QLatin1Char(' '))), words(report)) << "every word, in order";

        // Each line is drawn: white text on the capsule in every line's band.
        const QImage shot = window().grab(onWindow).toImage().convertToFormat(QImage::Format_RGB32);
        int linesDrawn = 0;
        for (int line = 0; line < lines.size(); ++line) {
            // The shot is cut into equal bands, one per line: a 60-pixel shot of three lines gives
            // bands 0–20, 20–40 and 40–60, each of which must hold a pixel of lightness above 230.
            const int top = shot.height() * line / int(lines.size());
            const int bottom = shot.height() * (line + 1) / int(lines.size());
            bool white = false;
            for (int y = top; y < bottom && !white; ++y) {
                for (int x = 0; x < shot.width() && !white; ++x)
                    white = QColor::fromRgb(shot.pixel(x, y)).lightness() > 230;
            }
            linesDrawn += white ? 1 : 0;
        }
        EXPECT_EQ(linesDrawn, lines.size());

        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(toast);
        ASSERT_TRUE(read);
        // The toast must be exposed as a notification whose name is the full report, not the
        // wrapped lines.
        EXPECT_EQ(read->role(), QAccessible::Notification);
        EXPECT_EQ(read->text(QAccessible::Name), report) << "a screen reader gets all of it";
        // Clearing the text hides the toast, so the next width starts from a toast that is not yet
        // shown.
        browser().toasts().setFlagToast(QString());
        QTRY_VERIFY(toast->isHidden());
    }
}
