/*
 * Checks FreeName's two steps: withSuffix inserts a suffix before the last extension of a path's
 * last component, and freeSuffix picks the one suffix ("", " 2", " 3" and on) under which every
 * name of a group is free in a folder. Existence is judged by lstat, so folders and dangling links
 * take names too.
 */
#include "platform/FreeName.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <unistd.h>

using namespace quorl;

// The suffix goes before the last dot of the last component only when that dot neither starts nor
// ends the name: ".hidden" and "IMG_1." take it at the end, "a.tar.gz" becomes "a.tar 2.gz", and
// the dot in folder "2024.03" is ignored.
TEST(FreeName, PutsTheSuffixBeforeTheLastExtension)
{
    const struct {
        const char *rule, *name, *suffix, *expected;
    } names[] = {
        {"an empty suffix changes nothing", "IMG_1.JPG", "", "IMG_1.JPG"},
        {"before the extension", "IMG_1.CR3", " 2", "IMG_1 2.CR3"},
        {"a name without extension gets it at the end", "README", " 2", "README 2"},
        {"only the last extension", "a.tar.gz", " 2", "a.tar 2.gz"},
        {"a hidden name has no extension", ".hidden", " 3", ".hidden 3"},
        {"a trailing dot leaves none", "IMG_1.", " 2", "IMG_1. 2"},
        {"a name without extension, numbered further", "notes", " 3", "notes 3"},
        {"a path: in its last component", "/Volumes/B/2024/IMG_1.jpg", " 2", "/Volumes/B/2024/IMG_1 2.jpg"},
        {"a path: only the last extension", "a.b.c", " 2", "a.b 2.c"},
        {"a path: a dot in a folder is no extension", "2024.03/IMG", " 2", "2024.03/IMG 2"},
    };

    // SCOPED_TRACE prints the row's rule with any failure in it.
    for (const auto &row : names) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(FreeName::withSuffix(QString::fromUtf8(row.name), QString::fromUtf8(row.suffix)),
            QString::fromUtf8(row.expected));
    }
}

// One suffix serves the whole group so related names stay matched: with IMG_1.JPG taken all three
// move to " 2"; with IMG_1 2.xmp taken as well, " 2" fails for the group and " 3" is returned.
TEST(FreeName, NamesAGroupFreeAllAtOnce)
{
    test::TempDir dir;
    const QStringList group{QStringLiteral("IMG_1.CR3"), QStringLiteral("IMG_1.JPG"), QStringLiteral("IMG_1.xmp")};

    const struct {
        const char *rule;
        QStringList existing;
        QStringList names;
        const char *expected;
    } folders[] = {
        {"an empty folder takes the names as they are", {}, group, ""},
        {"one taken name moves the whole group", {QStringLiteral("IMG_1.JPG")}, group, " 2"},
        {"a sidecar another photo left takes the next number",
            {QStringLiteral("IMG_1.JPG"), QStringLiteral("IMG_1 2.xmp")},
            group,
            " 3"},
        {"a pair with its sidecar",
            {QStringLiteral("IMG_1.JPG"), QStringLiteral("IMG_1 2.xmp")},
            {QStringLiteral("IMG_1.JPG"), QStringLiteral("IMG_1.xmp")},
            " 3"},
        {"an empty group", {QStringLiteral("IMG_1.JPG")}, {}, ""},
        {"a folder is taken too", {QStringLiteral("IMG_1.JPG/")}, group, " 2"},
    };

    for (const auto &row : folders) {
        SCOPED_TRACE(row.rule);
        // Each row gets its own folder, so one row's files cannot block the next.
        test::TempDir folder;
        for (const QString &name : row.existing) {
            // A trailing slash marks a folder to create, which blocks a name just as a file does.
            if (name.endsWith(QLatin1Char('/')))
                QDir(folder.path()).mkpath(name);
            else
                test::writeBytes(folder.file(name), "x");
        }
        // An expected empty string means the names are free as they are, also for an empty group.
        EXPECT_EQ(FreeName::freeSuffix(row.names, folder.path()), QString::fromUtf8(row.expected));
    }
    // A folder that does not exist holds nothing, so no suffix is needed.
    EXPECT_EQ(FreeName::freeSuffix(group, dir.file(QStringLiteral("missing"))), QString()) << "a missing folder";

    // Existence is lstat's: a dangling link takes its name, so nothing is ever written through it.
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(dir.file(QStringLiteral("IMG_1.JPG"))).constData()), 0);
    // The link named IMG_1.JPG points nowhere yet still blocks the group, giving " 2".
    EXPECT_EQ(FreeName::freeSuffix(group, dir.path()), QStringLiteral(" 2"));
}
