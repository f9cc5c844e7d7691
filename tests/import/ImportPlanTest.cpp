#include "ImportFixtures.h"
#include "TestSupport.h"
#include "import/ImportModel.h"
#include "import/ImportSettings.h"
#include "platform/Defaults.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

using namespace quorl;
using test::TempDir;

namespace
{

struct PlanFixture : test::ImportFixture {
    QString source = test::makeFolder(dir.path(), QStringLiteral("source"));
    QString library = test::makeFolder(dir.path(), QStringLiteral("library"));

    PlanFixture()
    {
        settings.setPhotoFolder(library);
        settings.setSeparateVideos(false);
    }

    void photo(const QString &relative, const char *date = "2024:03:07 09:05:03")
    {
        const QString path = source + QLatin1Char('/') + relative;
        test::makeFolder(source, relative.section(QLatin1Char('/'), 0, -2));
        ASSERT_TRUE(test::writeJpegWithDates(path, date));
    }

    QStringList plan()
    {
        model.select({source, QStringLiteral("source"), false});
        if (!QTest::qWaitFor(
                [&] {
                    return model.phase() == ImportModel::Phase::ready;
                },
                5000))
            return {QStringLiteral("(no plan)")};
        return relatives();
    }

    QStringList relatives() const
    {
        QStringList list;
        for (const ImportItem &item : model.plan())
            list.append(item.relative + (item.alreadyImported ? QStringLiteral(" (already)") : QString()));
        return list;
    }
};

} // namespace

TEST(ImportPlan, NamesTakenInThePlanOrOnDiskAreNumbered)
{
    PlanFixture f;
    f.photo(QStringLiteral("100CANON/IMG_0001.JPG"));
    f.photo(QStringLiteral("101CANON/IMG_0001.JPG"));
    f.photo(QStringLiteral("102CANON/IMG_2.jpg"), "2024:03:08 10:00:00");
    f.photo(QStringLiteral("103CANON/img_2.JPG"), "2024:03:08 10:00:00");
    f.photo(QStringLiteral("104CANON/IMG_3.JPG"), "2024:03:09 10:00:00");
    test::makeFolder(f.library, QStringLiteral("2024/2024-03-09/IMG_3.JPG")); // a folder of that name

    EXPECT_EQ(f.plan(),
        (QStringList{"2024/2024-03-07/IMG_0001.JPG",
            "2024/2024-03-07/IMG_0001 2.JPG",
            "2024/2024-03-08/IMG_2.jpg",
            "2024/2024-03-08/img_2 2.JPG",
            "2024/2024-03-09/IMG_3 2.JPG"}));
    EXPECT_EQ(f.model.newPhotoCount(), 5);
    EXPECT_EQ(f.model.alreadyCount(), 0);
}

TEST(ImportPlan, SameNameAndSizeIsAlreadyImported)
{
    PlanFixture f;
    f.photo(QStringLiteral("DCIM/IMG_1.JPG"));
    f.photo(QStringLiteral("DCIM/IMG_2.JPG"));
    test::makeFolder(f.library, QStringLiteral("2024/2024-03-07"));
    ASSERT_TRUE(QFile::copy(f.source + "/DCIM/IMG_1.JPG", f.library + "/2024/2024-03-07/IMG_1.JPG"));
    ASSERT_TRUE(test::writeBytes(f.library + "/2024/2024-03-07/IMG_2.JPG", "another size"));

    EXPECT_EQ(f.plan(), (QStringList{"2024/2024-03-07/IMG_1.JPG (already)", "2024/2024-03-07/IMG_2 2.JPG"}));
    EXPECT_EQ(f.model.alreadyCount(), 1);
    EXPECT_EQ(f.model.newItems().size(), 1);
    EXPECT_EQ(f.model.newBytes(), QFileInfo(f.source + "/DCIM/IMG_2.JPG").size());

    // Skipping off re-plans at once while ready: everything is new and numbered.
    f.settings.setSkipImported(false);
    EXPECT_EQ(f.relatives(), (QStringList{"2024/2024-03-07/IMG_1 2.JPG", "2024/2024-03-07/IMG_2 2.JPG"}));
    f.settings.setNamePattern(QStringLiteral("{YYYY}{MM}{DD}_{NAME}"));
    EXPECT_EQ(f.relatives(), (QStringList{"2024/2024-03-07/20240307_IMG_1.JPG", "2024/2024-03-07/20240307_IMG_2.JPG"}));
}
