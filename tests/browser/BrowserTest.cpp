/*
 * Checks the browser model apart from folder reading: how start-up reads each setting and chooses
 * a folder to open, how the panels toggle, that setters write settings, when the filter runs
 * again, how folder-tile selection follows new subfolders, and that change signals fire only on
 * real changes. Most tests build a separate TestContext or Browser over a Defaults on a fresh
 * temporary settings file, so each row starts from exactly the settings it stores; the rest use
 * the fixture's context. The Pictures-folder lookup is passed in through AppContext::Options, so a
 * start-up only depends on the desktop's own folders when a test asks for it.
 */
#include "BrowserFixture.h"
#include "browserstate/FolderTiles.h"
#include "browserstate/Panels.h"
#include "browserstate/ZoomState.h"
#include "browsing/Favorites.h"
#include "browsing/FolderLoader.h"
#include "browsing/FolderOpener.h"
#include "platform/Places.h"
#include "platform/Sound.h"
#include "shell/AppWindows.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QStandardPaths>

using namespace quorl;
using namespace quorl::test;

namespace
{

// Adds nothing to the fixture; it only names this suite.
class BrowserModel : public BrowserFixture
{
};

// An undefined JSON value; the rows use it for a setting that has no stored value, so the browser
// takes its fallback.
const QJsonValue kAbsent(QJsonValue::Undefined);

// The returned options set only the pictures-folder callback; a callback that returns an empty
// string stands for no Pictures folder.
AppContext::Options answeringPictures(std::function<QString()> picturesFolder)
{
    AppContext::Options options;
    options.picturesFolder = std::move(picturesFolder);
    return options;
}

} // namespace

TEST_F(BrowserModel, StartUpReadsEachSettingWithItsOwnFallback)
{
    // Each key is read its own way: sortOrder must match a case name exactly, so "Rating" falls
    // back to name; sortReversed takes 1 as true; autoAdvance and the panel flags read as false
    // only from a real boolean false, so text or the number 0 reads as true; showClipping falls
    // back to false.
    const struct {
        const char *rule, *key;
        QJsonValue stored;
        std::function<QVariant(Browser &)> field;
        QVariant expected;
    } rows[] = {
        {"sortOrder absent is name",
            "sortOrder",
            kAbsent,
            [](Browser &b) {
                return int(b.sortOrder());
            },
            int(PhotoSort::name)},
        {"sortOrder raw value",
            "sortOrder",
            QStringLiteral("rating"),
            [](Browser &b) {
                return int(b.sortOrder());
            },
            int(PhotoSort::rating)},
        {"sortOrder not a case is name",
            "sortOrder",
            QStringLiteral("Rating"),
            [](Browser &b) {
                return int(b.sortOrder());
            },
            int(PhotoSort::name)},
        {"sortReversed absent is false",
            "sortReversed",
            kAbsent,
            [](Browser &b) {
                return b.sortReversed();
            },
            false},
        {"sortReversed lenient reading",
            "sortReversed",
            1,
            [](Browser &b) {
                return b.sortReversed();
            },
            true},
        {"autoAdvance absent is true",
            "autoAdvance",
            kAbsent,
            [](Browser &b) {
                return b.autoAdvance();
            },
            true},
        {"autoAdvance text is true",
            "autoAdvance",
            QStringLiteral("no"),
            [](Browser &b) {
                return b.autoAdvance();
            },
            true},
        {"autoAdvance false",
            "autoAdvance",
            false,
            [](Browser &b) {
                return b.autoAdvance();
            },
            false},
        {"showClipping absent is false",
            "showClipping",
            kAbsent,
            [](Browser &b) {
                return b.panels().showClipping();
            },
            false},
        {"showInfo number is true",
            "showInfo",
            0,
            [](Browser &b) {
                return b.panels().showInfo();
            },
            true},
        {"showSidebar false",
            "showSidebar",
            false,
            [](Browser &b) {
                return b.panels().showSidebar();
            },
            false},
        {"showFilmstrip text is true",
            "showFilmstrip",
            QStringLiteral("false"),
            [](Browser &b) {
                return b.panels().showFilmstrip();
            },
            true},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // Each row gets its own settings file and context, so a key stored for one row cannot
        // reach the next; the pictures callback answers empty, so no favourite is seeded.
        TempDir settings;
        Defaults store(settings.file(QStringLiteral("s.json")));
        store.setObject(QString::fromUtf8(row.key), row.stored);
        TestContext app(store, answeringPictures([] {
            return QString();
        }));
        EXPECT_EQ(row.field(app.context.browser()), row.expected);
    }
}

TEST_F(BrowserModel, FirstStartSeedsFavoritesWithThePicturesFolderAndOpensIt)
{
    // The desktop's own setting names the Pictures folder.
    const QString pictures = dir.file(QStringLiteral("My Pictures"));
    ASSERT_TRUE(QDir().mkpath(pictures));
    ASSERT_TRUE(writeBytes(pictures + QStringLiteral("/a.jpg"), "x"));
    // The file name and the XDG_PICTURES_DIR line follow the XDG user-dirs format that
    // Places::pictures reads.
    const QString userDirs =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/user-dirs.dirs");
    ASSERT_TRUE(writeBytes(userDirs, "XDG_PICTURES_DIR=\"" + pictures.toUtf8() + "\"\n"));

    // Removes the file on every way out of the test, including the early return of a failed
    // ASSERT.
    struct Cleanup {
        QString path;

        ~Cleanup() { QFile::remove(path); }
    } cleanup{userDirs};

    ASSERT_EQ(Places::pictures(), pictures);

    TempDir settings;
    Defaults store(settings.file(QStringLiteral("s.json")));
    // This context uses the real picturesFolder lookup, so it finds the folder named in the file.
    TestContext app(store, answeringPictures(&AppContext::picturesFolder));
    const Browser &b = app.context.browser();
    QTRY_VERIFY(!app.context.opener().isOpening()); // looked at and listed off the UI thread
    // The Pictures folder becomes the only favourite, is stored as sidebarFolders, is opened with
    // its one photo, and is stored as lastFolder.
    EXPECT_EQ(b.favorites(), QStringList{pictures});
    EXPECT_EQ(store.stringList(QStringLiteral("sidebarFolders")), QStringList{pictures});
    EXPECT_EQ(b.folder(), pictures);
    EXPECT_EQ(b.photos().size(), 1);
    EXPECT_EQ(store.string(QStringLiteral("lastFolder")), pictures);

    // No Pictures folder named at all: nothing seeded, nothing written, nothing open.
    TempDir other;
    Defaults empty(other.file(QStringLiteral("s.json")));
    // The callback names no folder, so the settings file gains no sidebarFolders key and no folder
    // is open.
    TestContext noneApp(empty, answeringPictures([] {
        return QString();
    }));
    const Browser &none = noneApp.context.browser();
    EXPECT_TRUE(none.favorites().isEmpty());
    EXPECT_FALSE(empty.contains(QStringLiteral("sidebarFolders")));
    EXPECT_EQ(none.folder(), QString());
}

TEST_F(BrowserModel, StartUpOpensTheLastFolderElseTheFirstExistingFavorite)
{
    const QString first = addFolder(QStringLiteral("first"));
    const QString second = addFolder(QStringLiteral("second"));
    const QString file = add(QStringLiteral("file.jpg"));
    const QString gone = dir.file(QStringLiteral("gone"));

    // lastFolder is used only when it is a string naming an existing directory; otherwise
    // favourites are tried in stored order and the first existing directory opens, skipping files
    // and missing paths. The pictures callback's path must never be opened, since favourites are
    // already stored.
    const struct {
        const char *rule;
        QJsonValue lastFolder;
        QStringList favorites;
        QString opened;
    } rows[] = {
        {"last folder exists", second, {first}, second},
        {"last folder is a file: first existing favourite", file, {gone, first, second}, first},
        {"last folder deleted: first existing favourite", gone, {second, first}, second},
        {"last folder of another type: first favourite", 5, {first}, first},
        {"nothing exists: no folder", gone, {gone}, QString()},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        TempDir settings;
        Defaults store(settings.file(QStringLiteral("s.json")));
        store.setObject(QStringLiteral("lastFolder"), row.lastFolder);
        store.setStringList(QStringLiteral("sidebarFolders"), row.favorites);
        TestContext app(store, answeringPictures([] {
            return QStringLiteral("/should/not/be/used");
        }));
        const Browser &b = app.context.browser();
        // The folders are looked at and listed off the UI thread, never while the application is made.
        EXPECT_TRUE(app.context.opener().isOpening());
        EXPECT_TRUE(b.folder().isEmpty());
        QTRY_VERIFY(!app.context.opener().isOpening());
        // Favourites are kept exactly as stored, missing paths included.
        EXPECT_EQ(b.favorites(), row.favorites);
        EXPECT_EQ(b.folder(), row.opened);
    }
}

TEST_F(BrowserModel, ToggleAllPanelsRemembersWhatWasShown)
{
    // With remembered set, the first toggle hides all panels and remembers which were shown, and
    // the second brings back just those. With it clear, all three were hidden by their own
    // setters, nothing is remembered, and one toggle shows all three.
    const struct {
        const char *rule;
        bool sidebar, filmstrip, info;
        bool remembered; // hide through the toggle first
        bool afterSidebar, afterFilmstrip, afterInfo;
    } rows[] = {
        {"only the sidebar shown comes back alone", true, false, false, true, true, false, false},
        {"all shown come back", true, true, true, true, true, true, true},
        {"hidden one by one: all three come back", false, false, false, false, true, true, true},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        TempDir settings;
        Defaults store(settings.file(QStringLiteral("s.json")));
        Sound sound;
        AppWindows windows;
        Browser b(store, sound, windows);
        b.panels().setShowSidebar(row.sidebar);
        b.panels().setShowFilmstrip(row.filmstrip);
        b.panels().setShowInfo(row.info);
        if (row.remembered) {
            b.panels().toggleAllPanels();
            EXPECT_TRUE(b.panels().allPanelsHidden());
            // The hidden state is stored, the remembered triple is not.
            EXPECT_EQ(store.boolean(QStringLiteral("showSidebar")), false);
            EXPECT_EQ(store.boolean(QStringLiteral("showInfo")), false);
        }
        b.panels().toggleAllPanels();
        EXPECT_EQ(b.panels().showSidebar(), row.afterSidebar);
        EXPECT_EQ(b.panels().showFilmstrip(), row.afterFilmstrip);
        EXPECT_EQ(b.panels().showInfo(), row.afterInfo);
        // The restored state is written to settings as well.
        EXPECT_EQ(store.boolean(QStringLiteral("showFilmstrip")), row.afterFilmstrip);
        // The remembered triple is cleared once it has been used.
        EXPECT_FALSE(b.panels().panelsBeforeHiding().has_value());
    }
}

TEST_F(BrowserModel, SettingsAreWrittenOnEveryAssignment)
{
    context(); // made first: its start-up stores settings of its own
    // The spy is made after the context exists, so it records only the four setters below, in
    // order, by the key each signal carries as its first argument.
    QSignalSpy written(&defaults(), &Defaults::changed);
    browser().setAutoAdvance(true); // equal to the default, written anyway
    browser().panels().setShowClipping(true);
    browser().setSortOrder(PhotoSort::dateModified);
    browser().setSortReversed(false);
    QStringList keys;
    for (const QList<QVariant> &call : written)
        keys.append(call.first().toString());
    EXPECT_EQ(keys,
        (QStringList{QStringLiteral("autoAdvance"),
            QStringLiteral("showClipping"),
            QStringLiteral("sortOrder"),
            QStringLiteral("sortReversed")}));
    EXPECT_EQ(defaults().string(QStringLiteral("sortOrder")), QStringLiteral("dateModified"));
    EXPECT_EQ(defaults().boolean(QStringLiteral("autoAdvance")), true);
}

TEST_F(BrowserModel, AssigningAnEqualFilterStillRefiltersKeepingTheCurrentPhoto)
{
    const QString a = add(QStringLiteral("A.jpg"));
    const QString b = add(QStringLiteral("B.jpg"));
    add(QStringLiteral("C.jpg"));
    context().loader().load(dir.path());
    // Selection 1 is B; A is rejected straight in the tables, and setFilter with all still runs
    // the filter again, keeping all three shown.
    browser().setSelection(1);
    // Flags changed behind the filter's back: only a new filter pass shows it.
    browser().tables().replace({{a, Flag::reject}});
    browser().setFilter(FlagFilter::all);
    EXPECT_EQ(shownNames(), (QStringList{QStringLiteral("A.jpg"), QStringLiteral("B.jpg"), QStringLiteral("C.jpg")}));
    // Switching to unflagged drops A, and B stays current although a photo before it was removed.
    browser().setFilter(FlagFilter::unflagged);
    EXPECT_EQ(currentName(), QStringLiteral("B.jpg"));
    browser().tables().replace({{a, Flag::reject}, {b, Flag::pick}});
    // Unflagged again, equal to the filter in place, still runs the filter: B, now a pick, is
    // dropped, leaving C.
    browser().setFilter(FlagFilter::unflagged);
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("C.jpg")});
}

TEST_F(BrowserModel, LeavingCompareRefiltersOtherModeChangesDoNot)
{
    const QString a = add(QStringLiteral("A.jpg"));
    add(QStringLiteral("B.jpg"));

    // Only leaving compare for another mode refilters, so the pick on A hides it only then: one
    // photo shown after a refilter, two without.
    const struct {
        const char *rule;
        ViewMode from, to;
        bool refiltered;
    } rows[] = {
        {"compare to loupe", ViewMode::compare, ViewMode::loupe, true},
        {"compare to grid", ViewMode::compare, ViewMode::grid, true},
        {"grid to loupe", ViewMode::grid, ViewMode::loupe, false},
        {"compare to compare", ViewMode::compare, ViewMode::compare, false},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // Each row reloads the folder and the last line clears the flags, so no row inherits the
        // previous row's pick.
        context().loader().load(dir.path());
        browser().setFilter(FlagFilter::unflagged);
        browser().setMode(row.from);
        browser().tables().replace({{a, Flag::pick}});
        browser().setMode(row.to);
        EXPECT_EQ(browser().photos().size(), row.refiltered ? 1 : 2);
        browser().tables().replace(QHash<QString, Flag>());
    }
}

TEST_F(BrowserModel, NewSubfoldersNarrowTheFolderTileSelection)
{
    const QString a = dir.file(QStringLiteral("A"));
    const QString b = dir.file(QStringLiteral("B"));
    const QString c = dir.file(QStringLiteral("C"));

    // Only selected tiles still present survive. Focus stays while selected, otherwise moves to
    // the last selected in the new order (row three, order B then A, gives A). The anchor stays
    // while present, otherwise takes the new focus, and both clear when nothing survives.
    const struct {
        const char *rule;
        QSet<QString> selected;
        QString focus, anchor;
        QStringList subfolders;
        QSet<QString> expectedSelected;
        QString expectedFocus, expectedAnchor;
    } rows[] = {
        {"only A survives: focus and anchor follow it", {a, b}, b, a, {a, c}, {a}, a, a},
        {"nothing survives: focus and anchor cleared", {a, b}, b, a, {c}, {}, QString(), QString()},
        {"focus on the last selected in display order", {a, b, c}, c, c, {b, a}, {a, b}, a, a},
        {"focus kept while selected, anchor kept while present", {a, b}, a, c, {a, b, c}, {a, b}, a, c},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // Each row first resets the list to A, B and C so the tile setters below name folders that
        // are present.
        browser().setSubfolders({a, b, c});
        browser().folderTiles().setSelectedFolderTiles(row.selected);
        browser().folderTiles().setFolderFocus(row.focus);
        browser().folderTiles().setFolderAnchor(row.anchor);
        browser().setSubfolders(row.subfolders);
        EXPECT_EQ(browser().folderTiles().selectedFolderTiles(), row.expectedSelected);
        EXPECT_EQ(browser().folderTiles().folderFocus(), row.expectedFocus);
        EXPECT_EQ(browser().folderTiles().folderAnchor(), row.expectedAnchor);
    }
}

TEST_F(BrowserModel, PublishedFieldsAnnounceRealChangesOnly)
{
    QSignalSpy mode(&browser(), &Browser::modeChanged);
    QSignalSpy zoom(&browser().zoomState(), &ZoomState::zoomChanged);
    // The second setMode to loupe changes nothing and so emits nothing, leaving one signal;
    // setting zoom to 1.0 emits nothing, so the zoom is already 1.0 at start.
    browser().setMode(ViewMode::loupe);
    browser().setMode(ViewMode::loupe);
    browser().zoomState().setZoom(1.0);
    EXPECT_EQ(mode.count(), 1);
    EXPECT_EQ(zoom.count(), 0);
}
