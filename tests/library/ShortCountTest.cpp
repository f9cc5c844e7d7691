/*
 * Checks shortCount against a table of counts and the short text each should give. Each row is
 * named by the rule it shows, so a failing row reports that rule.
 */
#include "library/ShortCount.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace quorl;

TEST(ShortCount, ShortensThousands)
{
    const struct {
        const char *rule;
        qint64 count;
        const char *expected;
    } rows[] = {
        {"zero stays", 0, "0"},
        {"below a thousand stays", 999, "999"},
        {"a thousand gets one decimal", 1000, "1.0k"},
        {"one decimal, rounded", 1234, "1.2k"},
        {"rounding up keeps the decimal", 9999, "10.0k"},
        {"from ten thousand no decimals", 10000, "10k"},
        {"twelve thousand", 12345, "12k"},
        {"large counts", 123456, "123k"},
        {"negative counts stay plain", -5, "-5"},
    };

    // EXPECT_EQ records a failure and goes on, so every row is checked in one run. SCOPED_TRACE
    // tags each failure with its row's rule.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(shortCount(row.count), QString::fromLatin1(row.expected));
    }
}
