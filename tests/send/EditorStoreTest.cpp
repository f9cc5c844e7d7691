/*
 * Tests for the external editor store, its JSON form and the parsing of desktop entry Exec lines.
 * Applications points the XDG data variables at temporary folders, and the Editors fixture builds
 * a Defaults from a temporary settings.json next to a recording shell, a sound and a fake desktop,
 * which each test hands to an EditorStore it makes itself. Because apps is a member, the variables
 * are set before any store in a test body looks for applications. The tests cover first-start
 * seeding, stored lists read whole or replaced by suggestions, chooseApp's repointing and limit,
 * Exec field codes, and a real start through SystemDesktop with a script that records its
 * arguments.
 */
#include "send/EditorStore.h"

#include "RecordingShell.h"
#include "TestContext.h"
#include "TestSupport.h"
#include "browserstate/Browser.h"
#include "browsing/FolderLoader.h"
#include "platform/Defaults.h"
#include "platform/Sound.h"
#include "send/DesktopEntry.h"
#include "shell/SystemDesktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

using namespace quorl;
using quorl::test::TempDir;

namespace
{

// Points the XDG application folders at fixtures for the life of the object.
class Applications
{
public:
    Applications()
        : m_oldDirs(qgetenv("XDG_DATA_DIRS"))
        , m_oldHome(qgetenv("XDG_DATA_HOME"))
    {
        // add writes below system/applications, so that folder is made up front; home stays empty
        // and adds no entries of its own.
        EXPECT_TRUE(QDir().mkpath(system.file(QStringLiteral("applications"))));
        qputenv("XDG_DATA_DIRS", system.path().toUtf8());
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
    }

    ~Applications()
    {
        qputenv("XDG_DATA_DIRS", m_oldDirs);
        qputenv("XDG_DATA_HOME", m_oldHome);
    }

    // The extra [Desktop Action new] group carries its own Name, so tests that expect the main
    // Name also show that the action group is not read; the default Exec runs true, which does
    // nothing with the files.
    QString add(const QString &id, const QString &name, const QString &exec = QStringLiteral("true %U"))
    {
        const QString path = system.file(QStringLiteral("applications/") + id);
        EXPECT_TRUE(test::writeBytes(path,
            QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n\n[Desktop Action new]\nName=Other\n")
                .arg(name, exec)
                .toUtf8()));
        return path;
    }

    TempDir system;
    TempDir home;

private:
    QByteArray m_oldDirs;
    QByteArray m_oldHome;
};

// Each test makes its own EditorStore from these members; the store keeps its list in the
// "externalEditors" string of defaults.
class Editors : public ::testing::Test
{
protected:
    // settings is declared before defaults, so the temporary folder exists when defaults takes its
    // settings.json path; each test thus starts with no stored list.
    Editors()
        : defaults(settings.file(QStringLiteral("settings.json")))
    {
    }

    // "(none)" stands for a missing key, which the tests keep apart from the "[]" an emptied list
    // leaves behind.
    QString stored() { return defaults.string(QStringLiteral("externalEditors")).value_or(QStringLiteral("(none)")); }

    TempDir settings;
    Defaults defaults;
    Applications apps;
    test::RecordingShell shell;
    Sound sound;
    test::FakeDesktop desktop;
};

} // namespace

TEST_F(Editors, FirstStartSeedsFoundApplicationsOnceAndAnEmptiedListStaysEmpty)
{
    apps.add(QStringLiteral("gimp.desktop"), QStringLiteral("GNU Image Manipulation Program"));
    {
        EditorStore store(defaults, shell, sound, desktop);
        ASSERT_EQ(store.editors().size(), 1);
        EXPECT_EQ(store.editors().first().name, QStringLiteral("GNU Image Manipulation Program"));
        EXPECT_EQ(store.editors().first().appPath, apps.system.file(QStringLiteral("applications/gimp.desktop")));
        EXPECT_EQ(decodeEditors(stored()).value_or(QList<ExternalEditor>{}), store.editors()) << "stored at once";
        store.remove(store.editors().first().id);
    }
    EXPECT_EQ(stored(), QStringLiteral("[]"));
    EditorStore again(defaults, shell, sound, desktop);
    EXPECT_TRUE(again.editors().isEmpty()) << "a list the user emptied is not seeded again";
    EXPECT_EQ(stored(), QStringLiteral("[]"));
}

TEST_F(Editors, SeedingFollowsTheSuggestionOrderWithEitherDesktopId)
{
    apps.add(QStringLiteral("krita.desktop"), QStringLiteral("Krita"));
    apps.add(QStringLiteral("org.darktable.darktable.desktop"), QStringLiteral("darktable"));
    apps.add(QStringLiteral("com.rawtherapee.RawTherapee.desktop"), QStringLiteral("RawTherapee"));
    EditorStore store(defaults, shell, sound, desktop);
    QStringList names;
    for (const ExternalEditor &editor : store.editors())
        names.append(editor.name);
    // The expected order differs from the order the files were added, so it comes from the store's
    // suggestions and not from the folder scan.
    EXPECT_EQ(names, (QStringList{"darktable", "RawTherapee", "Krita"}));
}

TEST_F(Editors, StoredListsAreReadWholeOrReplacedBySuggestions)
{
    apps.add(QStringLiteral("gimp.desktop"), QStringLiteral("GIMP"));
    // Seven elements share one id: the first row shows that a readable list is taken as is,
    // duplicates and length included.
    const QString id = QStringLiteral("6F1C2A3B-4D5E-4F60-8172-93A4B5C6D7E8");
    const QString seven = QStringLiteral("[")
        + QStringList(7, QStringLiteral(R"({"id":"%1","name":"X","appPath":"/x"})").arg(id)).join(QLatin1Char(','))
        + QStringLiteral("]");

    const struct {
        const char *rule;
        QString json;
        QStringList names;
    } rows[] = {
        {"a readable list is taken, whatever its length", seven, QStringList(7, QStringLiteral("X"))},
        {"an element without an id makes the list unreadable", R"([{"name":"A","appPath":"/a"}])", {"GIMP"}},
        {"an id that is no UUID too", R"([{"id":"x","name":"A","appPath":"/a"}])", {"GIMP"}},
        {"a name of another type too", QStringLiteral(R"([{"id":"%1","name":3,"appPath":"/a"}])").arg(id), {"GIMP"}},
        {"not an array", R"({"id":1})", {"GIMP"}},
        {"other members are ignored",
            QStringLiteral(R"([{"appPath":"/a","extra":1,"name":"A","id":"%1"}])").arg(id),
            {"A"}},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // Each row overwrites the stored string and a fresh store reads it; every rejected form
        // leaves the seeded GIMP instead.
        defaults.setString(QStringLiteral("externalEditors"), row.json);
        EditorStore store(defaults, shell, sound, desktop);
        QStringList names;
        for (const ExternalEditor &editor : store.editors())
            names.append(editor.name);
        EXPECT_EQ(names, row.names);
    }
    // A round trip of make shows its id is written as 36 uppercase hex digits and dashes.
    const auto decoded =
        decodeEditors(encodeEditors({ExternalEditor::make(QStringLiteral("a/b"), QStringLiteral("/p"))}));
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(encodeEditors(*decoded).contains(QRegularExpression(QStringLiteral(R"("id":"[0-9A-F-]{36}")"))));
}

TEST(EditorList, IsStoredWithItsMembersInOrderAndSlashesEscapedAsTheOtherLists)
{
    const QUuid id = QUuid::fromString(QStringLiteral("6F1C2A3B-4D5E-4F60-8172-93A4B5C6D7E8"));
    const QList<ExternalEditor> editors{
        {id, QStringLiteral("Photo \"Tool\" 📷"), QStringLiteral("/usr/share/applications/tool.desktop")}};
    const QString stored = encodeEditors(editors);
    // The expected text fixes member order id, name, appPath, escapes each slash as \/ and keeps
    // quotes escaped and the emoji unescaped.
    EXPECT_EQ(stored,
        QStringLiteral(
            R"([{"id":"6F1C2A3B-4D5E-4F60-8172-93A4B5C6D7E8","name":"Photo \"Tool\" 📷","appPath":"\/usr\/share\/applications\/tool.desktop"}])"));
    EXPECT_EQ(decodeEditors(stored), std::optional(editors));
    // The form Qt's own writer made before (members sorted, slashes plain) still reads.
    EXPECT_EQ(
        decodeEditors(QStringLiteral(
            R"([{"appPath":"/usr/share/applications/tool.desktop","id":"6F1C2A3B-4D5E-4F60-8172-93A4B5C6D7E8","name":"Photo \"Tool\" 📷"}])")),
        std::optional(editors));
}

TEST_F(Editors, ChoosingAnApplicationRepointsAddsUpToFiveAndNamesOnlyEmptyNames)
{
    const QString gimp = apps.add(QStringLiteral("gimp.desktop"), QStringLiteral("GIMP"));
    const QString krita = apps.add(QStringLiteral("org.kde.krita.desktop"), QStringLiteral("Krita"));
    EditorStore store(defaults, shell, sound, desktop);
    // Clears the seeded GIMP and Krita, so the counts below start from zero.
    store.setEditors({});
    QString answer = krita;
    // The lambda holds answer by reference, so each change of answer sets what the next chooseApp
    // receives; an empty answer stands for a cancelled panel.
    shell.editorApplication = [&answer] {
        return answer;
    };

    store.chooseApp();
    ASSERT_EQ(store.editors().size(), 1);
    EXPECT_EQ(store.editors().at(0).name, QStringLiteral("Krita"));

    const QUuid id = store.editors().at(0).id;
    store.setName(id, QString());
    answer = gimp;
    // With an id, chooseApp repoints that entry in place and keeps its id instead of adding one.
    store.chooseApp(id);
    EXPECT_EQ(store.editors().at(0).id, id);
    EXPECT_EQ(store.editors().at(0).appPath, gimp);
    EXPECT_EQ(store.editors().at(0).name, QStringLiteral("GIMP")) << "an empty name takes the application's";
    store.setName(id, QStringLiteral("  "));
    answer = krita;
    store.chooseApp(id);
    EXPECT_EQ(store.editors().at(0).name, QStringLiteral("  ")) << "a name of blanks is the user's";

    // One entry plus six additions would make seven; the store stops at kLimit.
    for (int i = 0; i < 6; ++i)
        store.chooseApp();
    EXPECT_EQ(store.editors().size(), EditorStore::kLimit);
    answer.clear();
    store.chooseApp(id);
    EXPECT_EQ(store.editors().at(0).appPath, krita) << "a cancelled panel changes nothing";
    EXPECT_EQ(decodeEditors(stored()).value_or(QList<ExternalEditor>{}), store.editors());
}

TEST(DesktopEntryExec, FieldCodesBecomeWholeArguments)
{
    DesktopEntry entry;
    entry.path = QStringLiteral("/apps/x.desktop");
    entry.name = QStringLiteral("X Editor");
    entry.icon = QStringLiteral("x");
    // The second path holds shell syntax; each expected row keeps it as one argument, never split
    // or run.
    const QStringList files{QStringLiteral("/p/a b.jpg"), QStringLiteral("/p/c;$(rm -rf).jpg")};

    const struct {
        const char *rule, *exec;
        QList<QStringList> expected;
    } rows[] = {
        {"%F takes every file", "x --new %F", {{"x", "--new", "/p/a b.jpg", "/p/c;$(rm -rf).jpg"}}},
        {"%U takes every file too", "x %U", {{"x", "/p/a b.jpg", "/p/c;$(rm -rf).jpg"}}},
        {"%f starts once per file", "x %f", {{"x", "/p/a b.jpg"}, {"x", "/p/c;$(rm -rf).jpg"}}},
        {"without a file code the files are appended", "x -v", {{"x", "-v", "/p/a b.jpg", "/p/c;$(rm -rf).jpg"}}},
        {"quotes group and escape",
            R"("/opt/my app/x" "--title=a \"b\"" %F)",
            {{"/opt/my app/x", "--title=a \"b\"", "/p/a b.jpg", "/p/c;$(rm -rf).jpg"}}},
        {"%i, %c, %k and %% ",
            "x %i --name=%c %k 100%% %d %F",
            {{"x", "--icon", "x", "--name=X Editor", "/apps/x.desktop", "100%", "/p/a b.jpg", "/p/c;$(rm -rf).jpg"}}},
        {"codes inside quotes stay text", R"(x "%F")", {{"x", "%F", "/p/a b.jpg", "/p/c;$(rm -rf).jpg"}}},
        {"%% is a percent sign inside quotes too",
            R"("/opt/50%% off/x" %F)",
            {{"/opt/50% off/x", "/p/a b.jpg", "/p/c;$(rm -rf).jpg"}}},
        {"an open quote starts nothing", R"(x "oops %F)", {}},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        entry.exec = QString::fromUtf8(row.exec);
        EXPECT_EQ(entry.commandsFor(files), row.expected);
    }
}

TEST(DesktopEntryExec, ValueEscapesAndTheMainGroupOnly)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("x.desktop"));
    // \s in a value becomes a space, in Name and in Exec alike; the Exec of the action group after
    // it is not taken.
    ASSERT_TRUE(test::writeBytes(path,
        "# comment\n[Desktop Entry]\nName=Photo\\sTool\nExec=tool\\s--a %F\n[Desktop Action "
        "x]\nName=Else\nExec=other\n"));
    const auto entry = DesktopEntry::read(path);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, QStringLiteral("Photo Tool"));
    EXPECT_EQ(entry->commandsFor({QStringLiteral("/f.jpg")}), (QList<QStringList>{{"tool", "--a", "/f.jpg"}}));
    // An entry without Exec cannot be read, so read gives no value.
    ASSERT_TRUE(test::writeBytes(path, "[Desktop Entry]\nName=No Exec\n"));
    EXPECT_FALSE(DesktopEntry::read(path));
}

TEST_F(Editors, OpeningPhotosStartsOneProcessWithEveryFileAndTheRawOfAPair)
{
    TempDir shoot;
    for (const char *name : {"IMG_1.CR2", "IMG_1.JPG", "a'$(touch pwned);b.jpg", "c.jpg"})
        ASSERT_TRUE(test::writeBytes(shoot.file(QString::fromUtf8(name)), "x"));
    const QString record = shoot.file(QStringLiteral("record.txt"));
    const QString script = apps.system.file(QStringLiteral("recorder.sh"));
    // The script writes each start's arguments to record, so the test sees exactly what exec
    // passed.
    ASSERT_TRUE(test::writeArgumentRecorder(script, record));
    const QString app =
        apps.add(QStringLiteral("recorder.desktop"), QStringLiteral("Recorder"), script + QStringLiteral(" %F"));

    // The system's desktop starts the program for real, so that what exec was given is what it recorded.
    AppContext::Options options;
    options.desktop = std::make_shared<SystemDesktop>();
    test::TestContext own(defaults, std::move(options));
    const Browser &browser = own.context.browser();
    own.context.loader().load(shoot.path());
    // Four files make three photos: IMG_1.CR2 and IMG_1.JPG count as one pair.
    QTRY_COMPARE_WITH_TIMEOUT(browser.photos().size(), 3, 5000);
    EditorStore &store = own.context.editors();
    int alerts = 0;
    own.shell.alerts = [&alerts](const QString &, const QString &) {
        ++alerts;
    };
    store.open(browser.photos(), ExternalEditor::make(QStringLiteral("Recorder"), app));

    // Polls up to ten seconds until the record holds "---", then parses it.
    QTRY_VERIFY_WITH_TIMEOUT(test::readBytes(record).contains("---"), 10000);
    const test::RecordedStarts recorded = test::readArgumentRecord(record);
    EXPECT_EQ(recorded.starts, 1) << "one start";
    QStringList expected{shoot.file(QStringLiteral("IMG_1.CR2")),
        shoot.file(QStringLiteral("a'$(touch pwned);b.jpg")),
        shoot.file(QStringLiteral("c.jpg"))};
    expected.sort();
    // The pair's JPG is absent from expected: only its RAW is passed.
    EXPECT_EQ(recorded.first, expected)
        << "absolute paths, the RAW of the pair, a name with shell syntax as one argument";
    // pwned is looked for both beside the photos and beside the script, where a shell running the
    // name's command could have made it.
    EXPECT_FALSE(QFileInfo::exists(shoot.file(QStringLiteral("pwned"))));
    EXPECT_FALSE(QFileInfo::exists(apps.system.file(QStringLiteral("pwned"))));
    EXPECT_EQ(alerts, 0);
}

TEST_F(Editors, AMissingApplicationGivesOneAlertAndStartsNothing)
{
    const QString app = apps.add(QStringLiteral("gone.desktop"), QStringLiteral("Gone"));
    // The entry is deleted, so the stored appPath names a file that no longer exists.
    ASSERT_TRUE(QFile::remove(app));
    test::TestContext own(defaults);
    EditorStore &store = own.context.editors();
    QStringList messages;
    own.shell.alerts = [&messages](const QString &message, const QString &informative) {
        messages << message << informative;
    };
    store.open({QStringLiteral("/p/1.jpg"), QStringLiteral("/p/2.jpg"), QStringLiteral("/p/3.jpg")},
        ExternalEditor::make(QStringLiteral("Gone"), app));
    EXPECT_EQ(messages,
        (QStringList{QStringLiteral("Gone can\u2019t be found"),
            QStringLiteral("Quorl looked for it at ") + app
                + QStringLiteral(". Choose the app again in Settings \u203a External Editors.")}));
    // own.desktop is the context's fake desktop; its empty list shows no program was started after
    // the alert.
    EXPECT_TRUE(own.desktop->startedPrograms().isEmpty());
}

TEST_F(Editors, AFolderThatIsNoApplicationPassesTheExistenceTestAndBeeps)
{
    int beeps = 0;
    // This Sound runs the callback in place of a real beep, so the count shows how often the store
    // beeped.
    Sound counted([&beeps] {
        ++beeps;
    });
    EditorStore store(defaults, shell, counted, desktop);
    int alerts = 0;
    shell.alerts = [&alerts](const QString &, const QString &) {
        ++alerts;
    };
    // The app path is an existing folder: it passes the existence test, so no alert comes, but it
    // cannot be started and the store beeps once.
    store.open(QStringLiteral("/p/1.jpg"), ExternalEditor::make(QStringLiteral("Folder"), apps.system.path()));
    EXPECT_EQ(alerts, 0);
    EXPECT_EQ(beeps, 1);
}
