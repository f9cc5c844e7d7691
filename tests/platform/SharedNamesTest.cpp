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
        const QStringList names(row.names.cbegin(), row.names.cend());
        EXPECT_EQ(SharedNames::among(list, row.names), row.among) << row.set;
        EXPECT_EQ(SharedNames::without(list, names), row.without) << row.set;
        const std::vector<bool> marks = SharedNames::marks(list, names);
        const SharedNames::TextSet texts(names);
        for (qsizetype i = 0; i < list.size(); ++i) {
            EXPECT_EQ(marks[size_t(i)], row.among.contains(list[i])) << row.set << " " << i;
            EXPECT_EQ(texts.contains(own(list[i])), row.among.contains(list[i])) << row.set << " " << i;
        }
    }
}

// A part of a list in the list's order is told by where its names' texts lie: the same names in strings of
// their own, or in another order, are no such part.
TEST(SharedNames, APartInTheListsOrderIsFoundWhereItsTextsLie)
{
    const QStringList list = {
        QStringLiteral("/f/a.jpg"), QStringLiteral("/f/b.jpg"), QStringLiteral("/f/c.jpg"), QStringLiteral("/f/d.jpg")};
    using Places = std::optional<std::vector<qsizetype>>;

    const struct {
        const char *part;
        QStringList names;
        Places places;
    } rows[] = {
        {"the list itself", list, std::vector<qsizetype>{0, 1, 2, 3}},
        {"nothing", {}, std::vector<qsizetype>{}},
        {"its own strings in its order", {list[0], list[2], list[3]}, std::vector<qsizetype>{0, 2, 3}},
        {"in another order", {list[2], list[0]}, std::nullopt},
        {"a string of its own", {list[0], own(list[1])}, std::nullopt},
        {"a name the list lacks", {list[1], QStringLiteral("/f/e.jpg")}, std::nullopt},
        {"longer than the list", list + QStringList{list[0]}, std::nullopt},
    };

    for (const auto &row : rows)
        EXPECT_EQ(SharedNames::placesInOrder(row.names, list), row.places) << row.part;

    EXPECT_EQ(SharedNames::indexOf(list, list[2]), 2);
    EXPECT_EQ(SharedNames::indexOf(list, own(list[3])), 3);
    EXPECT_EQ(SharedNames::indexOf(list, QStringLiteral("/f/e.jpg")), -1);
}
