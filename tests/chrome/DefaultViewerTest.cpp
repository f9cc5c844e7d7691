/*
 * Tests how Prefs reads the MIME types that a desktop entry declares and narrows them to the types
 * Quorl claims. It also tests how Prefs reports which headline photo types open in Quorl and how
 * it makes Quorl the default through xdg-mime. Most tests run inside a DesktopFixture, so the XDG
 * folders, the installed entry and mimeapps.list all live in a temporary folder, and results are
 * cross-checked against xdg-mime's own answers. One shared SystemDesktop runs the xdg-mime calls.
 * The last test puts a scripted xdg-mime first on PATH to count and order its runs.
 */
#include "DesktopFixture.h"
#include "TestSupport.h"
#include "chrome/Prefs.h"
#include "platform/PhotoFiles.h"
#include "send/DesktopEntry.h"
#include "shell/SystemDesktop.h"

#include <QCoreApplication>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

#include <optional>

#include <gtest/gtest.h>

using namespace quorl;
using namespace quorl::test;

namespace
{

// The desktop's own programs, on the fixture's folders.
SystemDesktop programs;

} // namespace

TEST(DefaultViewer, DeclaredTypesAreTheDesktopEntrysMimeTypeList)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("a.desktop"));
    // Only the [Desktop Entry] group's MimeType may be read: the commented line and the keys in
    // the action and other groups must be ignored. The cases tested are spaces around '=', an
    // escaped semicolon inside a name and an empty item between separators.
    ASSERT_TRUE(test::writeBytes(path,
        "# MimeType=text/plain;\n"
        "[Desktop Action x]\nMimeType=text/html;\n"
        "[Desktop Entry]\nName=A\nMimeType = image/png;image/a\\;b;;image/gif\n"
        "[Other]\nMimeType=text/css;\n"));
    // The escaped semicolon is unescaped into "image/a;b", and the empty item is dropped.
    EXPECT_EQ(Prefs::declaredMimeTypes(path),
        (QStringList{QStringLiteral("image/png"), QStringLiteral("image/a;b"), QStringLiteral("image/gif")}));
    // A file that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(Prefs::declaredMimeTypes(dir.file(QStringLiteral("missing.desktop"))).isEmpty());
}

TEST(DefaultViewer, ViewerTypesSkipFoldersRepeatsAndUnknownTypes)
{
    // The fallback as the MIME database of Debian 12 has it: image/heic is an alias of image/heif.
    const QStringList fallback{QStringLiteral("image/jpeg"),
        QStringLiteral("image/png"),
        QStringLiteral("image/heif"),
        QStringLiteral("image/webp"),
        QStringLiteral("image/tiff"),
        QStringLiteral("image/gif"),
        QStringLiteral("image/bmp"),
        QStringLiteral("image/x-dcraw")};

    const struct {
        const char *rule;
        QStringList declared;
        QStringList expected;
    } rows[] = {
        {"nothing declared gives the fallback", {}, fallback},
        {"only a folder declared gives the fallback", {QStringLiteral("inode/directory")}, fallback},
        {"only unknown types give the fallback", {QStringLiteral("image/x-quorl-nothing")}, fallback},
        {"folders and repeats are skipped, order kept",
            {QStringLiteral("image/png"),
                QStringLiteral("inode/directory"),
                QStringLiteral("image/png"),
                QStringLiteral("image/jpeg")},
            {QStringLiteral("image/png"), QStringLiteral("image/jpeg")}},
        {"an unknown type is dropped, the rest kept",
            {QStringLiteral("image/x-quorl-nothing"), QStringLiteral("image/gif")},
            {QStringLiteral("image/gif")}},
        {"aliases become their canonical type once",
            {QStringLiteral("image/heic"), QStringLiteral("image/heif"), QStringLiteral("image/x-psd")},
            {QStringLiteral("image/heif"), QStringLiteral("image/vnd.adobe.photoshop")}},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // Taken together, the rows show that viewerTypes drops inode/directory, types the MIME
        // database does not know, and repeats. It maps aliases to their canonical name, keeps
        // first-seen order, and returns the fallback only when nothing survives.
        EXPECT_EQ(Prefs::viewerTypes(row.declared), row.expected);
    }
}

TEST(DefaultViewer, PackagedDesktopFileDeclaresEveryPhotoFormatItsDatabaseKnows)
{
    // This is the packaged file from the source tree itself, not a fixture copy.
    const QStringList declared = Prefs::declaredMimeTypes(kPackagedDesktopFile);
    ASSERT_FALSE(declared.isEmpty());
    // Declared names are canonical and known, so the desktop sees exactly these.
    EXPECT_EQ(Prefs::viewerTypes(declared), declared);

    // Each extension the program opens must resolve by extension to a declared type, so the entry
    // claims every format the database can name.
    const QMimeDatabase database;
    for (const QString &extension : imageExtensions()) {
        const QMimeType type =
            database.mimeTypeForFile(QStringLiteral("photo.") + extension, QMimeDatabase::MatchExtension);
        if (type.isDefault())
            continue; // a format shared-mime-info has no type for (Samsung SRW)
        SCOPED_TRACE(extension.toStdString());
        EXPECT_TRUE(declared.contains(type.name())) << type.name().toStdString();
    }
    // Headline ids are resolved through the database first, so an alias id still has to match a
    // canonical declared name.
    for (const auto &headline : Prefs::headlineTypes()) {
        SCOPED_TRACE(headline.name.toStdString());
        EXPECT_TRUE(declared.contains(database.mimeTypeForName(headline.id).name()));
    }
}

TEST(DefaultViewer, ViewerTypesReadTheInstalledDesktopFile)
{
    DesktopFixture desktop;
    // With the fixture's empty data home no entry is found, and viewerTypes with no argument then
    // gives the same result as an empty declaration, which is the fallback.
    EXPECT_TRUE(Prefs::installedDesktopFile().isEmpty());
    EXPECT_EQ(Prefs::viewerTypes(), Prefs::viewerTypes(QStringList()));

    desktop.installQuorl();
    // Once installed, the entry is found in the fixture's applications folder and its declared
    // types are used unchanged.
    EXPECT_EQ(Prefs::installedDesktopFile(), desktop.applications(Prefs::desktopFileName()));
    EXPECT_EQ(Prefs::viewerTypes(), Prefs::declaredMimeTypes(kPackagedDesktopFile));
}

TEST(DefaultViewer, StatusAgreesWithXdgMime)
{
    DesktopFixture desktop;
    desktop.installQuorl();
    desktop.installOther();
    // JPEG and GIF point to Quorl, PNG to another installed entry, and WebP to an entry that does
    // not exist.
    ASSERT_TRUE(test::writeBytes(desktop.applications(QStringLiteral("mimeapps.list")),
        "[Default Applications]\n"
        "image/jpeg=org.quorl.Quorl.desktop\n"
        "image/png=other.desktop\n"
        "image/gif=org.quorl.Quorl.desktop\n"
        "image/webp=missing.desktop\n"));

    const Prefs::ViewerStatus status = Prefs::defaultViewerStatus(programs);
    EXPECT_TRUE(status.quorl.contains(QStringLiteral("JPG")));
    EXPECT_TRUE(status.quorl.contains(QStringLiteral("GIF")));
    EXPECT_TRUE(status.others.contains(QStringLiteral("PNG")));
    // Each headline type lands in exactly one of the two lists, so their sizes add up to the
    // headline count.
    EXPECT_EQ(status.quorl.size() + status.others.size(), Prefs::headlineTypes().size());

    const QMimeDatabase database;
    QStringList types;
    for (const auto &headline : Prefs::headlineTypes())
        types.append(database.mimeTypeForName(headline.id).name());
    // The same question is put to xdg-mime directly, one type at a time. A headline must be in
    // quorl exactly when xdg-mime names the Quorl entry, and in others otherwise.
    const QStringList defaults = xdgMimeDefaults(types);
    for (qsizetype i = 0; i < types.size(); ++i) {
        const auto &headline = Prefs::headlineTypes().at(i);
        SCOPED_TRACE(headline.name.toStdString());
        const bool ours = defaults.at(i) == Prefs::desktopFileName();
        EXPECT_EQ(status.quorl.contains(headline.name), ours);
        EXPECT_EQ(status.others.contains(headline.name), !ours);
    }
}

TEST(DefaultViewer, UnknownHeadlineTypeIsInNeitherList)
{
    DesktopFixture desktop;
    // With no defaults set, a type the database does not know lands in neither list, while JPEG
    // counts as others.
    const Prefs::ViewerStatus status = Prefs::defaultViewerStatus(programs,
        {{QStringLiteral("X"), QStringLiteral("image/x-quorl-nothing")},
            {QStringLiteral("JPG"), QStringLiteral("image/jpeg")}});
    EXPECT_TRUE(status.quorl.isEmpty());
    EXPECT_EQ(status.others, QStringList{QStringLiteral("JPG")});
}

TEST(DefaultViewer, MakeDefaultClaimsEveryDeclaredType)
{
    DesktopFixture desktop;
    desktop.installQuorl();

    // Every type the packaged entry declares is claimed, and each claim succeeds.
    const Prefs::MakeDefaultResult result = Prefs::makeDefaultViewer(programs);
    EXPECT_EQ(result.total, Prefs::declaredMimeTypes(kPackagedDesktopFile).size());
    EXPECT_EQ(result.successes, result.total);

    const QString written =
        QString::fromUtf8(test::readBytes(desktop.dir.file(QStringLiteral("config/mimeapps.list"))));
    // HEIF is checked in the written file because it is not a headline type, so the status alone
    // would not show it was claimed.
    EXPECT_TRUE(written.contains(QStringLiteral("image/heif=org.quorl.Quorl.desktop")));
    // The status it gives is xdg-mime's answer afterwards.
    EXPECT_EQ(result.status.quorl.size(), Prefs::headlineTypes().size());
    EXPECT_TRUE(result.status.others.isEmpty());
}

TEST(DefaultViewer, SetDefaultRefusesNamesTheDatabaseDoesNotKnow)
{
    DesktopFixture desktop;
    desktop.installQuorl();
    // "--help" would reach xdg-mime as an option. Both refused names must leave mimeapps.list
    // unwritten, while the alias image/x-psd is accepted and written under its canonical name.
    EXPECT_FALSE(Prefs::setDefaultViewer(programs, QStringLiteral("--help")));
    EXPECT_FALSE(Prefs::setDefaultViewer(programs, QStringLiteral("image/x-quorl-nothing")));
    EXPECT_FALSE(QFile::exists(desktop.dir.file(QStringLiteral("config/mimeapps.list"))));
    EXPECT_TRUE(Prefs::setDefaultViewer(programs, QStringLiteral("image/x-psd")));
    EXPECT_TRUE(QString::fromUtf8(test::readBytes(desktop.dir.file(QStringLiteral("config/mimeapps.list"))))
                    .contains(QStringLiteral("image/vnd.adobe.photoshop=org.quorl.Quorl.desktop")));
}

// A build run from its folder has no entry installed: making it the default writes the user's own entry for the
// running program, so that xdg-mime names Quorl afterwards instead of nothing.
TEST(DefaultViewer, MakeDefaultWithoutAnEntryWritesTheUsersOwn)
{
    DesktopFixture desktop;
    ASSERT_TRUE(Prefs::installedDesktopFile().isEmpty());

    const Prefs::MakeDefaultResult result = Prefs::makeDefaultViewer(programs);
    // failure is empty when the whole step succeeded, including writing the missing entry.
    EXPECT_EQ(result.failure, std::nullopt);
    EXPECT_EQ(Prefs::installedDesktopFile(), desktop.applications(Prefs::desktopFileName()));
    EXPECT_EQ(result.total, Prefs::declaredMimeTypes(kPackagedDesktopFile).size());
    EXPECT_EQ(result.successes, result.total);
    EXPECT_EQ(xdgMimeDefault(QStringLiteral("image/jpeg")), Prefs::desktopFileName());
    EXPECT_TRUE(result.status.others.isEmpty());
}

// The user's own entry: the packaged one starting the program by its path, whatever the path holds, valid as
// the desktops' own checker reads it; rewritten only while it is one Quorl wrote for another program.
TEST(DefaultViewer, TheUsersOwnEntryStartsTheProgramByItsPath)
{
    // The path holds spaces, quotes, a dollar sign, percent signs, a backquote and a backslash.
    // Exec quoting and field codes treat these specially, so each must survive the entry's
    // quoting.
    const QString odd = QStringLiteral("/opt/my \"q\" $app%/50% `x`\\y/quorl");
    test::TempDir dir;
    const QString path = dir.file(Prefs::desktopFileName());
    ASSERT_TRUE(test::writeBytes(path, Prefs::userDesktopEntry(odd)));
    const std::optional<DesktopEntry> entry = DesktopEntry::read(path);
    ASSERT_TRUE(entry);
    // Reading the entry back gives one command: the exact path followed by every file, so the path
    // came through quoting intact and the field code takes all files at once.
    EXPECT_EQ(entry->commandsFor({QStringLiteral("/p/a.jpg"), QStringLiteral("/p/b.jpg")}),
        (QList<QStringList>{{odd, QStringLiteral("/p/a.jpg"), QStringLiteral("/p/b.jpg")}}));
    EXPECT_EQ(entry->name, QStringLiteral("Quorl"));
    EXPECT_EQ(Prefs::declaredMimeTypes(path), Prefs::declaredMimeTypes(kPackagedDesktopFile));
    // Validation runs only where desktop-file-validate is installed; otherwise this part passes
    // unchecked.
    const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (!validate.isEmpty()) {
        QProcess run;
        run.start(validate, {path});
        ASSERT_TRUE(run.waitForFinished(30000));
        EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardOutput().toStdString();
    }

    DesktopFixture desktop;
    const QString own = desktop.applications(Prefs::desktopFileName());
    ASSERT_EQ(Prefs::userDesktopFile(), own);

    const struct {
        const char *rule;
        QByteArray present;
        bool rewritten;
    } rows[] = {
        {"none installed: written", {}, true},
        {"one Quorl wrote for another program: rewritten", Prefs::userDesktopEntry(odd), true},
        {"one the user wrote: kept", "[Desktop Entry]\nType=Application\nName=Mine\nExec=/bin/true %F\n", false},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // Each row starts from the file removed, then writes the row's starting content, if any.
        QFile::remove(own);
        if (!row.present.isEmpty()) {
            ASSERT_TRUE(test::writeBytes(own, row.present));
        }
        // Success is reported in every row, including the row that keeps the user's file.
        // Rewritten entries must point at this test binary's own path, which differs from the odd
        // path written earlier.
        EXPECT_EQ(Prefs::installUserDesktopEntry(), std::nullopt);
        EXPECT_EQ(test::readBytes(own),
            row.rewritten ? Prefs::userDesktopEntry(QCoreApplication::applicationFilePath()) : row.present);
    }
}

// xdg-mime is a shell script of dozens of programs a run: the lookups go two at a time, whatever the count of
// types, and keep the order asked; making the default is one run for every type, whose answers then give both
// the count of types taken and the status.
TEST(DefaultViewer, XdgMimeRunsTwoAtATimeAndMakesTheDefaultInOneRun)
{
    DesktopFixture desktop;
    desktop.installQuorl();
    TempDir bin;
    // Each run leaves a mark while it runs and notes how many marks it saw; a lookup answers Quorl for JPEG and
    // the type's own name otherwise, slowly enough for runs started together to meet while "slow" is there.
    ASSERT_TRUE(writeBytes(bin.file(QStringLiteral("xdg-mime")),
        "#!/bin/sh\n"
        "dir=$(dirname \"$0\")\n"
        "echo \"$*\" >>\"$dir/runs\"\n"
        "touch \"$dir/running.$$\"\n"
        "ls \"$dir\" | grep -c '^running\\.' >>\"$dir/seen\"\n"
        "[ ! -e \"$dir/slow\" ] || sleep 0.2\n"
        "rm \"$dir/running.$$\"\n"
        "[ \"$1\" = query ] || exit 0\n"
        "case \"$3\" in image/jpeg) echo org.quorl.Quorl.desktop ;; *) echo \"$3\" | tr / - ;; esac\n"));
    // Owner read and execute are enough for the shebang to run the script.
    ASSERT_TRUE(QFile::setPermissions(bin.file(QStringLiteral("xdg-mime")), QFile::ReadOwner | QFile::ExeOwner));
    // Putting the script's folder first on PATH makes SystemDesktop run it instead of the real
    // xdg-mime. ScopedEnv restores PATH when the test ends.
    const ScopedEnv path("PATH", bin.path() + QLatin1Char(':') + qEnvironmentVariable("PATH"));
    // While "slow" exists, each run sleeps 0.2 s, long enough for runs started together to see
    // each other's marks.
    ASSERT_TRUE(writeBytes(bin.file(QStringLiteral("slow")), ""));

    const QStringList types{QStringLiteral("image/jpeg"),
        QStringLiteral("image/png"),
        QStringLiteral("image/gif"),
        QStringLiteral("image/tiff"),
        QStringLiteral("image/webp"),
        QStringLiteral("image/bmp")};
    const QStringList answers = programs.defaultApplications(types);
    // The script answers Quorl for JPEG and the type with "/" turned into "-" otherwise, so the
    // list shows each answer came back in the order asked.
    EXPECT_EQ(answers,
        (QStringList{QStringLiteral("org.quorl.Quorl.desktop"),
            QStringLiteral("image-png"),
            QStringLiteral("image-gif"),
            QStringLiteral("image-tiff"),
            QStringLiteral("image-webp"),
            QStringLiteral("image-bmp")}));
    // One count is written per run. Each must be at most 2, its own mark included.
    const QList<QByteArray> seen = readBytes(bin.file(QStringLiteral("seen"))).trimmed().split('\n');
    ASSERT_EQ(seen.size(), types.size());
    for (const QByteArray &count : seen)
        EXPECT_LE(count.toInt(), 2) << "xdg-mime runs at once";

    // Clearing the log and the slow mark leaves only makeDefaultViewer's runs to inspect, each one
    // quick.
    QFile::remove(bin.file(QStringLiteral("runs")));
    QFile::remove(bin.file(QStringLiteral("slow")));
    const Prefs::MakeDefaultResult result = Prefs::makeDefaultViewer(programs);
    const QList<QByteArray> runs = readBytes(bin.file(QStringLiteral("runs"))).trimmed().split('\n');
    const QStringList viewerTypes = Prefs::viewerTypes();
    ASSERT_FALSE(runs.isEmpty());
    // The first run is the only "default" call, with every viewer type in viewerTypes order.
    EXPECT_EQ(QString::fromUtf8(runs.first()),
        QStringLiteral("default org.quorl.Quorl.desktop ") + viewerTypes.join(QLatin1Char(' ')));
    qsizetype defaults = 0;
    for (const QByteArray &run : runs)
        defaults += run.startsWith("default ") ? 1 : 0;
    EXPECT_EQ(defaults, 1);
    // Every claimed type once, and the headline types not among them: one lookup each.
    QSet<QString> asked;
    // Every later run is a query, and none repeats a question.
    for (const QByteArray &run : runs.mid(1)) {
        EXPECT_FALSE(asked.contains(QString::fromUtf8(run))) << run.constData();
        asked.insert(QString::fromUtf8(run));
    }
    for (const QString &type : viewerTypes)
        EXPECT_TRUE(asked.contains(QStringLiteral("query default ") + type)) << qPrintable(type);
    // The default run exits 0, but only JPEG is counted as taken. The count comes from the lookups
    // that follow, where the script names Quorl for JPEG alone.
    EXPECT_EQ(result.successes, 1);
    EXPECT_EQ(result.total, viewerTypes.size());
    EXPECT_EQ(result.status.quorl, QStringList{QStringLiteral("JPG")});
    EXPECT_EQ(result.status.others.size(), Prefs::headlineTypes().size() - 1);
}
