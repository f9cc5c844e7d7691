/*
 * Checks FolderPath::ancestors, which lists the folders enclosing a path, nearest first. The list
 * stops at the home folder when the path lies inside home, and at the root otherwise. Table rows
 * cover no folder, home, the root, paths that need standardizing, and a sibling whose name begins
 * like home. A second test bounds the list at 40 entries, and a third uses the real home folder
 * reported by Places.
 */
#include "windowtexts/FolderPath.h"

#include "TestSupport.h"
#include "platform/Places.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

// "/n1/n2/…/n<levels>"
QString nested(const QString &base, int levels)
{
    // Appends one level per step. For example, nested("/home/u", 3) gives "/home/u/n1/n2/n3", and
    // an empty base gives "/n1/n2/n3", which starts at the root.
    QString path = base;
    for (int i = 1; i <= levels; ++i)
        path += QStringLiteral("/n%1").arg(i);
    return path;
}

} // namespace

TEST(FolderPath, AncestorsNearestFirstUpToHomeOrRoot)
{
    // A fixed home lets every expected list be written as literal paths, whatever machine runs the
    // test.
    const QString home = QStringLiteral("/home/u");

    const struct {
        const char *rule;
        QString folder;
        QStringList expected;
    } rows[] = {
        {"no folder open: nothing", QString(), {}},
        {"the home folder itself: nothing", QStringLiteral("/home/u"), {}},
        {"the root: nothing", QStringLiteral("/"), {}},
        {"inside home: up to and including home",
            QStringLiteral("/home/u/Pictures/2024"),
            {QStringLiteral("/home/u/Pictures"), QStringLiteral("/home/u")}},
        {"a card outside home: up to and including the root",
            QStringLiteral("/media/u/CARD/Photos/2024"),
            {QStringLiteral("/media/u/CARD/Photos"),
                QStringLiteral("/media/u/CARD"),
                QStringLiteral("/media/u"),
                QStringLiteral("/media"),
                QStringLiteral("/")}},
        {"directly below the root: the root", QStringLiteral("/srv"), {QStringLiteral("/")}},
        {"a trailing slash and dots are standardized away",
            QStringLiteral("/home/u/Pictures/./x/../2024/"),
            {QStringLiteral("/home/u/Pictures"), QStringLiteral("/home/u")}},
        {"a sibling whose name begins like home is outside home",
            QStringLiteral("/home/u2/Pictures"),
            {QStringLiteral("/home/u2"), QStringLiteral("/home"), QStringLiteral("/")}},
        {"the home folder's parent lists up to the root", QStringLiteral("/home"), {QStringLiteral("/")}},
    };

    // Note the "/home/u2" row: it is outside "/home/u", so home is matched by whole folder names
    // and not by a text prefix. The parent of home, "/home", lists only the root.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(FolderPath::ancestors(row.folder, home), row.expected);
    }
}

TEST(FolderPath, DeepFoldersListExactlyTheNearest40)
{
    // Forty-one levels have 41 ancestors, for example "/n40" down to "/n1" plus "/". The cap of 40
    // drops the farthest one, which is the root in the first row and home in the second.
    const struct {
        const char *rule;
        QString folder;
        QString nearest;
        QString farthest;
    } rows[] = {
        {"41 levels below the root: the root is left out",
            nested(QString(), 41),
            nested(QString(), 40),
            QStringLiteral("/n1")},
        {"41 levels below home: home is left out",
            nested(QStringLiteral("/home/u"), 41),
            nested(QStringLiteral("/home/u"), 40),
            QStringLiteral("/home/u/n1")},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const QStringList list = FolderPath::ancestors(row.folder, QStringLiteral("/home/u"));
        ASSERT_EQ(list.size(), 40);
        EXPECT_EQ(list.first(), row.nearest);
        EXPECT_EQ(list.last(), row.farthest);
    }
    // 40 levels below home reach home exactly as the 40th entry.
    const QStringList forty = FolderPath::ancestors(nested(QStringLiteral("/home/u"), 40), QStringLiteral("/home/u"));
    // Forty levels below home have "n39" down to "n1" plus home, exactly 40 entries, so nothing is
    // cut and home comes last.
    ASSERT_EQ(forty.size(), 40);
    EXPECT_EQ(forty.last(), QStringLiteral("/home/u"));
}

TEST(FolderPath, UsesTheUsersHomeFolder)
{
    // The one-argument call is checked against the user's real home folder. Its last entry is
    // compared with the cleaned form of home, because ancestors returns standardized paths.
    const QString home = Places::home();
    EXPECT_EQ(FolderPath::ancestors(home + QStringLiteral("/Pictures/2024")),
        (QStringList{home + QStringLiteral("/Pictures"), QDir::cleanPath(home)}));
    EXPECT_TRUE(FolderPath::ancestors(home).isEmpty());
}
