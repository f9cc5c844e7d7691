/*
 * Tests how OpenItems picks the one item to open from a list, turns command-line arguments into
 * absolute paths and tells a login launch by its option. The choice table builds each row's items
 * for real in a fresh TempDir through make. That way choose sees absolute paths and judges folders
 * with FileOps::isDirectory on disk.
 */
#include "shell/OpenItems.h"

#include "TestSupport.h"
#include "platform/FileOps.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace quorl;
using namespace quorl::test;

namespace
{

// Names ending in "/" are made as folders, the others as files; "~" names one that is never made.
QStringList make(const TempDir &dir, const QStringList &names)
{
    QStringList paths;
    for (QString name : names) {
        // The "~" is stripped before the "/" is looked at, so "~Gone/" gives the fixture's path
        // for "Gone" with nothing made there.
        const bool missing = name.startsWith(QLatin1Char('~'));
        if (missing)
            name.remove(0, 1);
        const bool folder = name.endsWith(QLatin1Char('/'));
        if (folder)
            name.chop(1);
        const QString path = dir.file(name);
        if (!missing) {
            if (folder)
                QDir().mkpath(path);
            else
                writeBytes(path, "x");
        }
        // Missing items are kept too, so the list holds one path per name in the given order.
        paths.append(path);
    }
    return paths;
}

} // namespace

TEST(OpenItems, ChoosesOneItemByTheRule)
{
    const struct {
        const char *rule;
        QStringList items;
        const char *expected; // relative to the fixture; empty: nothing
    } rows[] = {
        {"a folder wins over photos", {"IMG_1.jpg", "Shoot/"}, "Shoot"},
        {"the first of two folders", {"B/", "A/"}, "B"},
        {"a text file and a folder open the folder", {"notes.txt", "Dir/"}, "Dir"},
        {"numbers in names compare by value", {"IMG_10.jpg", "IMG_9.jpg"}, "IMG_9.jpg"},
        {"names compare without case", {"b.JPG", "a.jpg"}, "a.jpg"},
        {"equal names keep the earlier item", {"x/IMG_1.jpg", "y/IMG_1.jpg"}, "x/IMG_1.jpg"},
        {"files that are no photos step aside", {"notes.txt", "IMG_2.jpg"}, "IMG_2.jpg"},
        {"a RAW extension in capitals is a photo", {"zz.txt", "IMG_3.CR2"}, "IMG_3.CR2"},
        {"without folder or photo the first item", {"b.txt", "a.txt"}, "b.txt"},
        {"a folder that is gone is no folder", {"~Gone/", "IMG_4.jpg"}, "IMG_4.jpg"},
        {"an empty list opens nothing", {}, ""},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        TempDir dir;
        const QStringList paths = make(dir, row.items);
        // An empty expected text becomes a null QString, which is what choose must give for an
        // empty list.
        const QString expected = *row.expected ? dir.file(QString::fromUtf8(row.expected)) : QString();
        EXPECT_EQ(OpenItems::choose(paths, &FileOps::isDirectory), expected);
    }
}

// Nothing is looked at on the command line (an item may lie on a share asleep): the opener looks at them.
TEST(OpenItems, CommandLineGivesAbsolutePathsWithoutLookingAtThem)
{
    TempDir dir;
    make(dir, {"IMG_1.jpg", "Shoot/"});
    const QString before = QDir::currentPath();
    // Relative arguments resolve against the current folder, so it is set to the fixture and put
    // back before checking.
    QDir::setCurrent(dir.path());
    const QStringList items = OpenItems::fromArguments({QStringLiteral("--login-item"),
        QStringLiteral("IMG_1.jpg"),
        QStringLiteral("missing.jpg"),
        QStringLiteral("./Shoot/"),
        QStringLiteral("Shoot/../IMG_1.jpg"),
        QString()});
    QDir::setCurrent(before);
    // The option and the empty argument are dropped and "missing.jpg" stays though it does not
    // exist. "./Shoot/" loses its dot and slash, and "Shoot/../IMG_1.jpg" collapses to the first
    // file, which is then listed twice.
    EXPECT_EQ(
        items, QStringList({dir.file("IMG_1.jpg"), dir.file("missing.jpg"), dir.file("Shoot"), dir.file("IMG_1.jpg")}));
}

TEST(OpenItems, LoginStartIsRecognisedByItsOption)
{
    EXPECT_TRUE(OpenItems::isLoginItemLaunch({QStringLiteral("--login-item")}));
    EXPECT_TRUE(OpenItems::isLoginItemLaunch({QStringLiteral("/pics"), QStringLiteral("--login-item")}));
    EXPECT_FALSE(OpenItems::isLoginItemLaunch({QStringLiteral("/pics")}));
    // The option may stand anywhere, but only its exact spelling counts.
    EXPECT_FALSE(OpenItems::isLoginItemLaunch({QStringLiteral("--login-items")}));
}
