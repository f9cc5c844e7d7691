// QTest's checks in a test that includes only <QTest>: each one that fails fails the GoogleTest case, as the
// build gives every test source the versions that report through GoogleTest.

#include <QObject>
#include <QTest>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace
{

// What the checks look at; the failure expectations below take no locals.
int arrived = 0;

void waitForWhatNeverComes()
{
    QTRY_COMPARE_WITH_TIMEOUT(arrived, 1, 50);
}

void waitUntilWhatNeverComes()
{
    QTRY_VERIFY_WITH_TIMEOUT(arrived == 1, 50);
}

void compareWhatDiffers()
{
    QCOMPARE(arrived, 1);
}

void verifyWhatIsFalse()
{
    QVERIFY(arrived == 1);
}

} // namespace

TEST(TestChecks, QTestChecksThatFailFailTheCase)
{
    arrived = 0;
    EXPECT_NONFATAL_FAILURE(waitForWhatNeverComes(), "arrived");
    EXPECT_NONFATAL_FAILURE(waitUntilWhatNeverComes(), "waited for: arrived == 1");
    EXPECT_FATAL_FAILURE(compareWhatDiffers(), "arrived");
    EXPECT_FATAL_FAILURE(verifyWhatIsFalse(), "arrived == 1");
}

// A wait ends when what it waits for comes, while the event loop runs.
TEST(TestChecks, AWaitPassesOnceWhatItWaitsForComes)
{
    arrived = 0;
    QObject owner;
    QTimer::singleShot(10, &owner, [] {
        arrived = 1;
    });
    QTRY_COMPARE(arrived, 1);
    QCOMPARE(arrived, 1);
}
