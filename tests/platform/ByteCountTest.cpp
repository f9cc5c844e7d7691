/*
 * Checks ByteCount::fileText against a table of sizes in decimal units under the C locale, then
 * once under German for its decimal comma, and puts back the default locale it found.
 */
#include "platform/ByteCount.h"

#include "TestSupport.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace quorl;

TEST(ByteCount, FileSizesInDecimalUnits)
{
    // A default-constructed QLocale copies the current default, so it can be restored at the end
    // for the tests that follow.
    const QLocale before;
    // The C locale gives a point as decimal sign, so the table's texts match exactly.
    QLocale::setDefault(QLocale::c());

    const struct {
        const char *rule;
        qint64 bytes;
        const char *expected;
    } rows[] = {
        {"nothing", 0, "Zero KB"},
        {"one byte, singular", 1, "1 byte"},
        {"bytes below a kilobyte", 532, "532 bytes"},
        {"kilobytes are whole", 12'345, "12 KB"},
        {"kilobytes round", 999'499, "999 KB"},
        {"a value that rounds to 1000 KB is a megabyte", 999'999, "1 MB"},
        {"megabytes keep one decimal", 2'449'000, "2.4 MB"},
        {"a whole megabyte drops its zero", 3'000'000, "3 MB"},
        {"gigabytes keep two", 1'250'000'000, "1.25 GB"},
        {"terabytes", 2'000'000'000'000, "2 TB"},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(ByteCount::fileText(row.bytes), QLatin1String(row.expected));
    }
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ByteCount::fileText(2'449'000), QStringLiteral("2,4 MB")) << "the user's decimal sign";
    QLocale::setDefault(before);
}
