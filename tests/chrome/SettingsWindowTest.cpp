/*
 * Tests the settings window and its General page. Two tests open the settings scene in a whole
 * application, as main() builds it, to check the tabs' sizes and the empty editor list. The rest
 * use the GeneralPageTest fixture, which builds a General page alone from an OwnContext and an
 * UpdateChecker that shares that context's defaults and desktop. Each of these tests finds rows by
 * the label the user reads (rowNamed), clicks their controls, then waits on one of the page's
 * signals or polls with QTRY before reading the row, the stored defaults or the in-memory desktop.
 * The update tests point the checker at a LoopbackServer reply, and the banner tests grab the
 * banner's pixels to measure colour contrast.
 */
#include "app/SettingsWindow.h"

#include "LoopbackServer.h"
#include "SettingsRows.h"
#include "TestApplication.h"
#include "TestContext.h"
#include "TestSupport.h"
#include "app/Application.h"
#include "app/Scenes.h"
#include "browserstate/Browser.h"
#include "browsing/FolderLoader.h"
#include "chrome/Prefs.h"
#include "chrome/UpdateChecker.h"
#include "chrome/ui/GeneralSettingsPage.h"
#include "chrome/ui/UpdateBanner.h"
#include "context/AppContext.h"
#include "import/ui/ImportSettingsView.h"
#include "platform/Defaults.h"
#include "platform/Dispatch.h"
#include "platform/Lanes.h"
#include "send/DesktopEntry.h"
#include "send/EditorStore.h"
#include "send/ui/DestinationsSettingsView.h"
#include "send/ui/EditorsSettingsView.h"
#include "viewer/ThumbnailDiskCache.h"
#include "widgets/LensQMark.h"
#include "widgets/SettingsKit.h"
#include "widgets/TextTone.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

using namespace quorl;
using namespace quorl::test;

namespace
{

// Counts hidden files as well, and leaves out the . and .. entries, so a dot-file left in the
// cache folder would still keep the list from being empty.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The General page of the test's own context, with a checker of a running 2.9 on the same store.
class GeneralPageTest : public ::testing::Test
{
protected:
    // Runs after every member below is initialized, so the context's browser, loader, cache,
    // desktop and lanes and the checker all exist when the page takes them.
    void SetUp() override
    {
        AppContext &context = own.context();
        page = std::make_unique<GeneralSettingsPage>(defaults,
            context.browser(),
            context.loader(),
            checker,
            context.diskCache(),
            context.sharedDesktop(),
            context.lanes());
    }

    // Declared first because defaults and checker are initialized from it, and members are
    // initialized in declaration order.
    OwnContext own;
    Defaults &defaults = own.defaults();
    // Starts with the running version 2.9.0. The tests that query a server call configure again
    // with the same fields and only the URL changed to their LoopbackServer.
    UpdateChecker checker{defaults,
        {QUrl(QStringLiteral("https://updates.example.org/version.json")), {}, {}, QStringLiteral("2.9.0"), true},
        own.desktop()};
    // Declared last, so it is destroyed before the checker and the context it refers to. Members
    // are destroyed in reverse order.
    std::unique_ptr<GeneralSettingsPage> page;
};

} // namespace

// Opens the window through the application's scenes, as the app does, and selects each of the four
// tabs in turn.
TEST(SettingsWindow, EveryTabIsOneSizeWithTheStatusLine)
{
    OwnApplication app;
    auto *opened = qobject_cast<SettingsWindow *>(app.application().scenes().open(Scene::settings));
    ASSERT_TRUE(opened);
    SettingsWindow &window = *opened;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QStringList titles{QStringLiteral("General"),
        QStringLiteral("External Editors"),
        QStringLiteral("Destinations"),
        QStringLiteral("Import")};
    ASSERT_EQ(window.tabs()->count(), titles.size());
    // The size is taken once, after exposure. A page that resized the window when its tab was
    // selected fails at that tab's check below.
    const QSize first = window.size();
    for (int i = 0; i < titles.size(); ++i) {
        SCOPED_TRACE(titles.at(i).toStdString());
        window.tabs()->setCurrentIndex(i);
        EXPECT_EQ(window.tabs()->tabText(i), titles.at(i));
        auto *page = qobject_cast<SettingsPage *>(window.tabs()->widget(i));
        ASSERT_TRUE(page);
        // Every page has exactly the same size, 900 by 760, whatever its content.
        EXPECT_EQ(page->size(), QSize(900, 760));
        auto *status = page->findChild<SettingsStatusLine *>();
        ASSERT_TRUE(status);
        EXPECT_EQ(status->note(), QLatin1String("Changes apply right away"));
        EXPECT_EQ(window.size(), first) << "the window keeps its size from tab to tab";
        // The General tab, index 0, gets no content check here. Tabs 1 to 3 must hold the editors,
        // destinations and import views in that order.
        if (i == 1) {
            EXPECT_TRUE(qobject_cast<EditorsSettingsView *>(page->content()));
        }
        if (i == 2) {
            EXPECT_TRUE(qobject_cast<DestinationsSettingsView *>(page->content()));
        }
        if (i == 3) {
            EXPECT_TRUE(qobject_cast<ImportSettingsView *>(page->content()));
        }
    }
}

TEST_F(GeneralPageTest, CacheLimitOffersItsChoicesAndClearEmptiesTheThumbnails)
{
    // Takes the first combo box found under the page. The test relies on the cache limit being the
    // page's only one, or the first one found.
    auto *limit = page->findChild<QComboBox *>();
    ASSERT_TRUE(limit);
    QStringList items;
    for (int i = 0; i < limit->count(); ++i)
        items.append(limit->itemText(i));
    EXPECT_EQ(items, (QStringList{"256 MB", "512 MB", "1 GB", "2 GB", "3 GB"}));
    // With nothing stored, 1 GB is the choice shown.
    EXPECT_EQ(limit->currentText(), QLatin1String("1 GB"));

    // Two made-up entries in the context's cache folder.
    ThumbnailDiskCache &cache = own.context().diskCache();
    ASSERT_TRUE(QDir().mkpath(cache.folder()));
    // Two files of 4000 and 6000 bytes. The measurement must add them to 4000 + 6000 = 10000,
    // which the row reports as 10 KB.
    ASSERT_TRUE(
        writeBytes(cache.folder() + QStringLiteral("/0123456789abcdef0123456789abcdef.jpg"), QByteArray(4000, 'x')));
    ASSERT_TRUE(
        writeBytes(cache.folder() + QStringLiteral("/fedcba9876543210fedcba9876543210.jpg"), QByteArray(6000, 'x')));

    SettingsRow *row = rowNamed(page.get(), QStringLiteral("Thumbnail cache"));
    ASSERT_TRUE(row);
    // Until the page is shown, no measurement has run, so the row still shows its placeholder.
    EXPECT_EQ(row->detail(), QString::fromUtf8("Calculating…"));
    // The spy is made before show() so that a quick answer is not missed.
    QSignalSpy measured(page.get(), &GeneralSettingsPage::cacheSizeMeasured);
    page->show();
    ASSERT_TRUE(measured.wait(5000));
    EXPECT_EQ(page->cacheSize(), 10000);
    EXPECT_TRUE(row->detail().startsWith(QLatin1String("10 KB used."))) << row->detail().toStdString();

    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices. So the
    // test emits it by hand, and index 0 stores 256.
    limit->setCurrentIndex(0);
    Q_EMIT limit->activated(0);
    EXPECT_EQ(defaults.integer(Prefs::kThumbnailCacheLimitMB.key()), 256);

    // The Thumbnail cache row's control is its Clear button. It starts enabled because the
    // measured size was not zero.
    auto *clear = qobject_cast<QPushButton *>(row->control());
    ASSERT_TRUE(clear && clear->isEnabled());
    clear->click();
    // The click returns before the clearing is done, so both the folder and the page's size are
    // polled. cacheSize is an optional, hence the comparison with an optional that holds 0.
    QTRY_VERIFY_WITH_TIMEOUT(entries(cache.folder()).isEmpty(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(page->cacheSize(), std::optional<qint64>(0), 5000);
    EXPECT_FALSE(clear->isEnabled()) << "nothing left to clear";
}

// The default-viewer row as the desktop answers (here from memory; desktop_tests runs xdg-mime itself).
TEST_F(GeneralPageTest, MakingQuorlTheDefaultAsksTheDesktopForEveryPhotoType)
{
    // The desktop here is the context's in-memory one. Giving JPEG to another entry makes the
    // first read find no photo type that opens in the app.
    const QString quorl = Prefs::desktopFileName();
    own.desktop().setDefault(QStringLiteral("image/jpeg"), QStringLiteral("viewer.desktop"));
    QSignalSpy read(page.get(), &GeneralSettingsPage::viewerStatusRead);
    page->show();
    ASSERT_TRUE(read.wait(5000));
    SettingsRow *row = rowNamed(page.get(), QStringLiteral("Default app"));
    ASSERT_TRUE(row);
    auto *button = qobject_cast<QPushButton *>(row->control());
    ASSERT_TRUE(button);
    auto *line = page->findChild<QLabel *>(QStringLiteral("viewerStatus"));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text(), QLatin1String("None yet"));
    EXPECT_EQ(button->text(), QLatin1String("Make Quorl the Default Photo Viewer"));

    // No desktop file is installed here, as for a build run from its folder: Quorl writes the user's own entry
    // for the running program, and then every type that entry declares opens in Quorl.
    const QString entry = Prefs::userDesktopFile();
    // The entry goes under XDG_DATA_HOME in applications, named by the app's desktop file name.
    EXPECT_EQ(entry, qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/") + quorl);
    // The file must not exist yet, so the click itself has to write it.
    ASSERT_FALSE(QFileInfo::exists(entry));
    QSignalSpy made(page.get(), &GeneralSettingsPage::madeDefault);
    button->click();
    ASSERT_TRUE(made.wait(5000));
    const std::optional<DesktopEntry> written = DesktopEntry::read(entry);
    ASSERT_TRUE(written);
    // A path with a space yields one command: the running executable, then the whole path as a
    // single argument, so the space does not split it.
    EXPECT_EQ(written->commandsFor({QStringLiteral("/photos/a b.jpg")}),
        (QList<QStringList>{{QCoreApplication::applicationFilePath(), QStringLiteral("/photos/a b.jpg")}}));
    const QStringList declared = Prefs::declaredMimeTypes(entry);
    // Checking for AVIF proves the entry declares more than JPEG. Each declared type must then
    // open with the app's entry in the desktop.
    EXPECT_TRUE(declared.contains(QStringLiteral("image/avif")));
    for (const QString &type : declared)
        EXPECT_EQ(own.desktop().defaultFor(type), quorl) << qPrintable(type);
    EXPECT_EQ(row->detail(), QLatin1String("Done. The file manager may take a moment to show the new icons."));
    EXPECT_EQ(line->text(), QLatin1String("All photo types"));
    EXPECT_EQ(button->text(), QLatin1String("Quorl Is the Default Viewer"));
    // Once the app is the default, there is nothing left to do, so the button is disabled.
    EXPECT_FALSE(button->isEnabled());
}

// The page reads the default viewer when it is shown, and again only when Quorl comes back to the front after
// it went to the back with the page shown: each read runs the desktop's programs once per photo type.
TEST_F(GeneralPageTest, TheDefaultViewerIsReadAgainOnlyAfterQuorlWasInTheBack)
{
    // The first read happens when the page is shown, and is counted by this spy.
    QSignalSpy read(page.get(), &GeneralSettingsPage::viewerStatusRead);
    page->show();
    ASSERT_TRUE(read.wait(5000));
    auto *line = page->findChild<QLabel *>(QStringLiteral("viewerStatus"));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text(), QLatin1String("None yet"));

    // Coming to the front with the page just shown: nothing can have changed meanwhile.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    // A read would have been asked of the background lane by now: once it is idle and its answers are in,
    // nothing more can come.
    Lanes().queue(Lane::background).waitForDone();
    // Once the background lane is idle, delivering the posted events brings in any answer it
    // queued back. A count still at 1 proves that no second read was asked.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(read.size(), 1);

    // In the back with the page shown, the file manager makes Quorl the default for JPEG.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(Prefs::userDesktopFile()).path()));
    // A minimal entry that declares only JPEG. With JPEG then set to the app, the second read
    // lists JPG first and reports the other photo types as not yet the default.
    ASSERT_TRUE(writeBytes(Prefs::userDesktopFile(),
        "[Desktop Entry]\nType=Application\nName=Quorl\nExec=quorl %F\nMimeType=image/jpeg;\n"));
    own.desktop().setDefault(QStringLiteral("image/jpeg"), Prefs::desktopFileName());
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_TRUE(read.wait(5000));
    EXPECT_EQ(read.size(), 2);
    EXPECT_TRUE(line->text().startsWith(QLatin1String("JPG\nNot yet: "))) << qPrintable(line->text());
}

// Where the entry cannot be written, nothing is asked of the desktop and the row says why.
TEST_F(GeneralPageTest, MakingQuorlTheDefaultSaysWhyNothingChanged)
{
    const QString folder = QFileInfo(Prefs::userDesktopFile()).path();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).path()));
    // The entry's parent folder exists, but a plain file takes the place of its applications
    // folder. Writing the entry must fail there.
    ASSERT_TRUE(writeBytes(folder, "not a folder"));
    QSignalSpy read(page.get(), &GeneralSettingsPage::viewerStatusRead);
    page->show();
    ASSERT_TRUE(read.wait(5000));
    SettingsRow *row = rowNamed(page.get(), QStringLiteral("Default app"));
    ASSERT_TRUE(row);
    auto *button = qobject_cast<QPushButton *>(row->control());
    ASSERT_TRUE(button);

    QSignalSpy made(page.get(), &GeneralSettingsPage::madeDefault);
    button->click();
    ASSERT_TRUE(made.wait(5000));
    EXPECT_EQ(row->detail(),
        QStringLiteral("Nothing changed: Quorl could not add itself to the desktop’s applications (~/data/applications "
                       "is not a folder that can be written)."));
    // An empty default for JPEG means the desktop was never asked to change anything.
    EXPECT_TRUE(own.desktop().defaultFor(QStringLiteral("image/jpeg")).isEmpty()) << "nothing asked";
    auto *line = page->findChild<QLabel *>(QStringLiteral("viewerStatus"));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text(), QLatin1String("None yet"));
    // The button stays enabled, so the user can try again once the folder is fixed.
    EXPECT_TRUE(button->isEnabled());
}

// The page names the review switch's key as the menus and the sidebar's tooltip write it.
TEST_F(GeneralPageTest, TheReviewProgressRowNamesItsKeyAsTheMenusDo)
{
    SettingsRow *review = rowNamed(page.get(), QStringLiteral("Show review progress"));
    ASSERT_TRUE(review);
    EXPECT_TRUE(review->detail().endsWith(QStringLiteral(" Turn off when you only browse (Ctrl+Alt+P).")))
        << review->detail().toStdString();
}

TEST_F(GeneralPageTest, SwitchesWriteAtOnceAndDimWhatTheyGovern)
{
    // The Esc switch starts on. One click turns it off, and the page writes false to the defaults
    // right away.
    SettingsRow *esc = rowNamed(page.get(), QStringLiteral("Esc in the grid closes Quorl"));
    ASSERT_TRUE(esc);
    qobject_cast<QCheckBox *>(esc->control())->click();
    EXPECT_EQ(defaults.boolean(Prefs::kEscQuitsFromGrid.key()), false);

    // The chosen swatch is found whatever the case of the stored text.
    defaults.setString(Prefs::kAccentHex.key(), QStringLiteral("#2f6feb"));
    SettingsRow *color = rowNamed(page.get(), QStringLiteral("Color"));
    ASSERT_TRUE(color);
    QStringList ringed;
    // The colour swatches are the row's push buttons. Only those shown as chosen are collected, by
    // their accessible names.
    for (QPushButton *swatch : color->findChildren<QPushButton *>()) {
        if (swatch->isChecked())
            ringed.append(swatch->accessibleName());
    }
    EXPECT_EQ(ringed, QStringList{QStringLiteral("Blue")});

    SettingsRow *system = rowNamed(page.get(), QStringLiteral("Use the system accent color"));
    // Turning on the system accent dims the colour row but keeps the stored accent as it was.
    qobject_cast<QCheckBox *>(system->control())->click();
    EXPECT_EQ(defaults.boolean(Prefs::kUseSystemAccent.key()), true);
    EXPECT_FALSE(color->isEnabled()) << "the swatches do not react while the system accent is used";
    EXPECT_EQ(defaults.string(Prefs::kAccentHex.key()), QLatin1String("#2f6feb")) << "the stored accent stays";

    SettingsRow *sidebar = rowNamed(page.get(), QStringLiteral("Tint the sidebar"));
    // The sidebar row follows the tint amount. It becomes enabled once 0.2 is written straight to
    // the defaults, without any click on the page.
    EXPECT_FALSE(sidebar->isEnabled()) << "no tint: nothing to tint";
    defaults.setNumber(Prefs::kTintAmount.key(), 0.2);
    EXPECT_TRUE(sidebar->isEnabled());

    SettingsRow *hdr = rowNamed(page.get(), QStringLiteral("Show HDR photos in HDR"));
    // Only the HDR switch's control is expected to be disabled, not the row as a whole.
    EXPECT_FALSE(hdr->control()->isEnabled()) << "no HDR display path on this system";
}

TEST_F(GeneralPageTest, CheckNowReportsThroughTheVersionRow)
{
    // The loopback reply names the same version as the running one, so the check must find nothing
    // newer.
    LoopbackServer server(R"({"version":"2.9"})");
    checker.configure({server.url(), {}, {}, QStringLiteral("2.9.0"), true});
    // The row's label carries the running version in its short form: 2.9.0 becomes 2.9.
    SettingsRow *version = rowNamed(page.get(), QStringLiteral("Quorl 2.9"));
    ASSERT_TRUE(version) << "the running version in its short form";
    auto *check = qobject_cast<QPushButton *>(version->control());
    QSignalSpy alerts(&checker, &UpdateChecker::alertRequested);
    check->click();
    // While the request is out, the button says Checking and cannot be clicked again.
    EXPECT_EQ(check->text(), QString::fromUtf8("Checking…"));
    EXPECT_FALSE(check->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(version->detail(), QStringLiteral("Up to date"), 5000);
    EXPECT_EQ(check->text(), QLatin1String("Check Now"));
    // A check started by hand raises exactly one alert. Its second argument carries the message.
    EXPECT_EQ(alerts.count(), 1);
    EXPECT_EQ(alerts.first().at(1).toString(), QLatin1String("You have the newest version, 2.9."));
    SettingsRow *automatic = rowNamed(page.get(), QStringLiteral("Check for updates automatically"));
    EXPECT_EQ(automatic->detail(), QLatin1String("Once a day, from updates.example.org. Nothing about you is sent."));
}

TEST_F(GeneralPageTest, TheBannerOffersANewerVersionUntilHidden)
{
    LoopbackServer server(R"({"version":"2.10"})");
    // The server offers 2.10 to a running 2.9.0. The version comparison must rank 10 above 9 as
    // numbers for the banner to appear.
    checker.configure({server.url(), {}, {}, QStringLiteral("2.9.0"), true});
    QWidget window;
    // The window owns the banner as its parent and deletes it when the test ends.
    auto &banner = *new UpdateBanner(checker, &window);
    window.show();
    EXPECT_FALSE(banner.isVisible()) << "nothing on offer";
    checker.check(false);
    QTRY_VERIFY_WITH_TIMEOUT(banner.isVisible(), 5000);
    EXPECT_EQ(banner.text(), QString::fromUtf8("Quorl 2.10 is available — you have 2.9"));
    // Hiding the banner stores 2.10 as the dismissed version.
    QTest::mouseClick(banner.findChild<QToolButton *>(QStringLiteral("hideUpdate")), Qt::LeftButton);
    EXPECT_FALSE(banner.isVisible());
    EXPECT_EQ(Prefs::kUpdateDismissedVersion.stored(defaults), QLatin1String("2.10"));
}

// The pixel of a part of the banner that stands furthest from the banner's own ground: the colour its mark or
// symbol is drawn in where it is solid.
static QColor strongestOnBanner(UpdateBanner &banner, QWidget *part)
{
    // The grab is converted to RGB32 so pixel reads do not depend on the grabbed format. The pixel
    // at (2, 2) is taken to be the banner's own background.
    const QImage image = banner.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor ground = image.pixelColor(2, 2);
    // The part's rectangle, in the banner's coordinates, so it indexes the grabbed image.
    const QRect area(part->mapTo(&banner, QPoint(0, 0)), part->size());
    QColor ink = ground;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Keeps whichever pixel has the higher contrast with the ground. If no pixel beats the
            // ground, the ground itself is returned.
            if (TextTones::contrast(pixel, ground) > TextTones::contrast(ink, ground))
                ink = pixel;
        }
    }
    return ink;
}

// A switch of accent and of appearance while the banner shows: its mark takes the new accent and its symbols the
// new palette, each standing 3:1 apart from the banner.
TEST_F(GeneralPageTest, TheBannerFollowsASwitchOfAccentAndAppearance)
{
    LoopbackServer server(R"({"version":"2.10"})");
    checker.configure({server.url(), {}, {}, QStringLiteral("2.9.0"), true});
    QWidget window;
    auto &banner = *new UpdateBanner(checker, &window);
    // A fixed size gives the banner room for both the mark and the hide button.
    window.resize(640, 60);
    window.show();
    checker.check(false);
    QTRY_VERIFY_WITH_TIMEOUT(banner.isVisible(), 5000);
    auto *mark = banner.findChild<LensQMark *>();
    auto *close = banner.findChild<QToolButton *>(QStringLiteral("hideUpdate"));
    ASSERT_TRUE(mark && close);

    struct Look {
        const char *name;
        QColor window, text, accent;
    };

    for (const Look &look : {Look{"light with Amber", QColor(239, 239, 239), Qt::black, QColor(0xE6A23C)},
             Look{"dark with Blue", QColor(50, 50, 50), QColor(240, 240, 240), QColor(0x2F6FEB)},
             Look{"light with Green", QColor(239, 239, 239), Qt::black, QColor(0x0F9D74)}}) {
        SCOPED_TRACE(look.name);
        QPalette palette = window.palette();
        // Both the active and the inactive colour groups are set, so the result does not depend on
        // whether the test window has focus.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Window, look.window);
            palette.setColor(group, QPalette::WindowText, look.text);
            palette.setColor(group, QPalette::ButtonText, look.text);
            palette.setColor(group, QPalette::Highlight, look.accent);
        }
        window.setPalette(palette);
        // Lets the palette change reach the banner and repaint it before the grab.
        test::processPendingEvents();
        const QImage image = banner.grab().toImage();
        const QColor ground = image.pixelColor(2, 2);
        const QColor drawn = strongestOnBanner(banner, mark);
        EXPECT_GE(TextTones::contrast(drawn, ground), 3.0)
            << drawn.name().toStdString() << " on " << ground.name().toStdString();
        // hslHueF runs from 0 to 1, so 0.05 allows a hue difference of about 18 degrees.
        EXPECT_LT(std::abs(drawn.hslHueF() - look.accent.hslHueF()), 0.05)
            << "the mark in " << drawn.name().toStdString() << ", the accent " << look.accent.name().toStdString();
        const QColor cross = strongestOnBanner(banner, close);
        EXPECT_GE(TextTones::contrast(cross, ground), 3.0)
            << "the hide symbol " << cross.name().toStdString() << " on " << ground.name().toStdString();
    }
}

// "No editors yet." keeps 16 on every side inside its card, in the window as the app opens it.
TEST(SettingsWindowPages, TheEmptyEditorListKeepsItsPadding)
{
    OwnApplication app;
    // An empty editor list makes the view show its empty text in place of any rows.
    app.application().context().editors().setEditors({});
    auto *window = qobject_cast<SettingsWindow *>(app.application().scenes().open(Scene::settings));
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Selecting the tab lays out its page, so the geometry read below is real.
    window->tabs()->setCurrentIndex(1);
    auto *page = qobject_cast<SettingsPage *>(window->tabs()->widget(1));
    ASSERT_TRUE(page);
    auto *editors = qobject_cast<EditorsSettingsView *>(page->content());
    ASSERT_TRUE(editors);
    QLabel *empty = editors->emptyText();
    QTRY_VERIFY(empty->isVisible());
    QWidget *list = editors->findChild<QWidget *>(QStringLiteral("editorsList"));
    ASSERT_TRUE(list);
    // The text's own room, in the card's coordinates.
    const QRect text(empty->mapTo(list, empty->contentsRect().topLeft()), empty->contentsRect().size());
    EXPECT_GE(text.height(), empty->fontMetrics().height());
    EXPECT_GE(text.top(), 16);
    // QRect::bottom is top + height - 1, so the extra 1 counts whole pixels. A card 100 high with
    // text ending at 83 leaves 16.
    EXPECT_GE(list->height() - 1 - text.bottom(), 16);
    EXPECT_GE(text.left(), 16);
    EXPECT_GE(list->width() - 1 - text.right(), 16);
}
