/*
 * Checks the order used to sort file names: runs of digits compare by their value, and letter case
 * is ignored.
 */
#include "platform/NameOrder.h"

#include <QStringList>

#include <algorithm>

#include <gtest/gtest.h>

using namespace quorl;

TEST(NameOrder, SortsLikeAFileManager)
{
    QStringList names = {QStringLiteral("IMG_10.jpg"),
        QStringLiteral("img_9.JPG"),
        QStringLiteral("IMG_100.jpg"),
        QStringLiteral("IMG_2.jpg"),
        QStringLiteral("a.jpg")};
    // Digits compare as numbers, so IMG_2 comes before IMG_10 and IMG_100, and img_9.JPG falls
    // between them whatever its case.
    std::sort(names.begin(), names.end(), NameOrder::less);
    EXPECT_EQ(names,
        (QStringList{QStringLiteral("a.jpg"),
            QStringLiteral("IMG_2.jpg"),
            QStringLiteral("img_9.JPG"),
            QStringLiteral("IMG_10.jpg"),
            QStringLiteral("IMG_100.jpg")}));
    EXPECT_EQ(NameOrder::compare(QStringLiteral("Photo"), QStringLiteral("photo")), 0);
}
