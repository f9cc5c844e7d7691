#include "ImportFixtures.h"
#include "TestSupport.h"
#include "import/ImportPlanner.h"
#include "import/ImportSettings.h"
#include "import/ImportState.h"
#include "import/ImportTexts.h"
#include "platform/Defaults.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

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
        planner.select({source, QStringLiteral("source"), false});
        if (!QTest::qWaitFor(
                [&] {
                    return state.phase() == ImportState::Phase::ready && !state.checking();
                },
                5000))
            return {QStringLiteral("(no plan)")};
        return relatives();
    }

    QStringList relatives() const
    {
        QStringList list;
        for (const ImportItem &item : state.plan())
            list.append(item.relative + (item.alreadyImported ? QStringLiteral(" (already)") : QString()));
        return list;
    }
};

// Sets a file's modification time: to another file's, or to a given second.
void setModified(const QString &path, const QString &like)
{
    struct stat st {
    };

    ASSERT_EQ(::stat(QFile::encodeName(like).constData(), &st), 0);
    const struct timespec times[2] = {st.st_mtim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

void setModified(const QString &path, qint64 seconds)
{
    const struct timespec times[2] = {{time_t(seconds), 0}, {time_t(seconds), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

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
    EXPECT_EQ(f.state.newPhotoCount(), 5);
    EXPECT_EQ(f.state.alreadyCount(), 0);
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
    EXPECT_EQ(f.state.alreadyCount(), 1);
    EXPECT_EQ(f.state.newItems().size(), 1);
    EXPECT_EQ(f.state.newBytes(), QFileInfo(f.source + "/DCIM/IMG_2.JPG").size());

    // Skipping off re-plans at once while ready: everything is new and numbered.
    f.settings.setSkipImported(false);
    EXPECT_EQ(f.relatives(), (QStringList{"2024/2024-03-07/IMG_1 2.JPG", "2024/2024-03-07/IMG_2 2.JPG"}));
    f.settings.setNamePattern(QStringLiteral("{YYYY}{MM}{DD}_{NAME}"));
    EXPECT_EQ(f.relatives(), (QStringList{"2024/2024-03-07/20240307_IMG_1.JPG", "2024/2024-03-07/20240307_IMG_2.JPG"}));
}

// Two bodies of one camera model write one name and one size: a library file counts as the card file only
// when its time and a sample of its bytes agree too, or, when the times differ, all its bytes; an earlier
// import's numbered copy is found again among the numbered names.
TEST(ImportPlan, OnlyTheSameFileIsAlreadyImported)
{
    PlanFixture f;
    for (const char *name : {"IMG_A.JPG", "IMG_B.JPG", "IMG_C.JPG", "IMG_D.JPG", "IMG_E.JPG"})
        f.photo(QStringLiteral("DCIM/") + QLatin1String(name));
    const QString day = test::makeFolder(f.library, QStringLiteral("2024/2024-03-07"));

    // card file, library file, same bytes, same time
    const struct {
        const char *card, *library;
        bool sameBytes, sameTime;
    } copies[] = {
        {"IMG_A.JPG", "IMG_A.JPG", true, true}, // an earlier import of it
        {"IMG_B.JPG", "IMG_B.JPG", false, false}, // the other body's photo
        {"IMG_C.JPG", "IMG_C.JPG", true, false}, // this photo, copied by a tool that did not keep the time
        {"IMG_D.JPG", "IMG_D.JPG", false, true}, // the other body in the same second, or damaged in place
        {"IMG_E.JPG", "IMG_E 2.JPG", true, true}, // numbered by an earlier import...
    };

    for (const auto &copy : copies) {
        const QString card = f.source + QStringLiteral("/DCIM/") + QLatin1String(copy.card);
        const QString there = day + QLatin1Char('/') + QLatin1String(copy.library);
        QByteArray bytes = test::readBytes(card);
        if (!copy.sameBytes)
            bytes[bytes.size() - 3] = char(bytes.at(bytes.size() - 3) ^ 0x01);
        ASSERT_TRUE(test::writeBytes(there, bytes));
        if (copy.sameTime)
            setModified(there, card);
        else
            setModified(there, 1700000000);
    }
    ASSERT_TRUE(test::writeBytes(day + QStringLiteral("/IMG_E.JPG"), "...because this one was there"));

    QStringList lines;
    QObject::connect(&f.state, &ImportState::planChanged, [&] {
        lines.append(ImportTexts::newLine(f.state));
    });
    EXPECT_EQ(f.plan(),
        (QStringList{"2024/2024-03-07/IMG_A.JPG (already)",
            "2024/2024-03-07/IMG_B 2.JPG",
            "2024/2024-03-07/IMG_C.JPG (already)",
            "2024/2024-03-07/IMG_D 2.JPG",
            "2024/2024-03-07/IMG_E 2.JPG (already)"}));
    EXPECT_TRUE(lines.contains(QStringLiteral("Checking…"))) << "the bytes were compared meanwhile";
    EXPECT_EQ(ImportTexts::newLine(f.state), lines.last());
    EXPECT_EQ(f.state.newItems().size(), 2);

    // Planned again, the answers are known: nothing is read again.
    lines.clear();
    f.planner.replan();
    EXPECT_EQ(f.state.alreadyCount(), 3);
    EXPECT_FALSE(f.state.checking());
    EXPECT_FALSE(lines.contains(QStringLiteral("Checking…")));
}

// A card put in again is compared while it is listed: its plan arrives with the photos already imported
// known as such, and the one damaged in place since (same name, size and time) known as another file,
// without a second pass that shows "Checking…" first.
TEST(ImportPlan, ACardImportedBeforeIsKnownWhenItsListArrives)
{
    PlanFixture f;
    const QStringList names{"IMG_1.JPG", "IMG_2.JPG", "IMG_3.JPG"};
    for (const QString &name : names)
        f.photo(QStringLiteral("DCIM/") + name);
    const QString day = test::makeFolder(f.library, QStringLiteral("2024/2024-03-07"));
    for (const QString &name : names) {
        const QString card = f.source + QStringLiteral("/DCIM/") + name;
        QByteArray bytes = test::readBytes(card);
        if (name == QLatin1String("IMG_3.JPG"))
            bytes[bytes.size() - 3] = char(bytes.at(bytes.size() - 3) ^ 0x01);
        ASSERT_TRUE(test::writeBytes(day + QLatin1Char('/') + name, bytes));
        setModified(day + QLatin1Char('/') + name, card);
    }

    bool checked = false;
    QObject::connect(&f.state, &ImportState::planChanged, [&] {
        checked = checked || f.state.checking();
    });
    EXPECT_EQ(f.plan(),
        (QStringList{"2024/2024-03-07/IMG_1.JPG (already)",
            "2024/2024-03-07/IMG_2.JPG (already)",
            "2024/2024-03-07/IMG_3 2.JPG"}));
    EXPECT_FALSE(checked) << "the answers came with the list";
}
