#include "platform/SharedNames.h"

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

// The same name in a string of its own, sharing no text with the list's.
QString own(const QString &name)
{
    return QString(name.constData(), name.size());
}

} // namespace

// Whether the set holds the list's own strings, names of their own, or names the list lacks, the entries found
// and the ones left are those the names say, in the list's order.
TEST(SharedNames, AmongAndWithoutFollowTheNamesInTheListsOrder)
{
    const QStringList list = {
        QStringLiteral("/f/a.jpg"), QStringLiteral("/f/b.jpg"), QStringLiteral("/f/c.jpg"), QStringLiteral("/f/d.jpg")};

    const struct {
        const char *set;
        QSet<QString> names;
        QStringList among, without;
    } rows[] = {
        {"none", {}, {}, list},
        {"the list's own strings", {list[3], list[1]}, {list[1], list[3]}, {list[0], list[2]}},
        {"strings of their own", {own(list[2]), own(list[0])}, {list[0], list[2]}, {list[1], list[3]}},
        {"both", {list[3], own(list[0])}, {list[0], list[3]}, {list[1], list[2]}},
        {"a name the list lacks", {list[1], QStringLiteral("/g/a.jpg")}, {list[1]}, {list[0], list[2], list[3]}},
        {"every name", {list[0], list[1], own(list[2]), list[3]}, list, {}},
    };

    for (const auto &row : rows) {
        EXPECT_EQ(SharedNames::among(list, row.names), row.among) << row.set;
        EXPECT_EQ(SharedNames::without(list, row.names), row.without) << row.set;
    }
}
