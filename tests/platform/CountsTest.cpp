/*
 * Checks Counts::number and Counts::of under several default locales: digits are grouped as each
 * locale groups them, and the noun is singular only for a count of one.
 */
#include "platform/Counts.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace quorl;

TEST(Counts, NumbersInTheLocalesGroupingAndNounsInTheirNumber)
{
    // Saved so that the locale each row sets is undone after the loop.
    const QLocale before;

    const struct {
        const char *rule;
        QLocale locale;
        qint64 count;
        const char *number;
        const char *photos;
    } rows[] = {
        {"one is singular", QLocale(QLocale::English, QLocale::UnitedStates), 1, "1", "1 photo"},
        {"none is plural", QLocale(QLocale::English, QLocale::UnitedStates), 0, "0", "0 photos"},
        {"thousands grouped in English",
            QLocale(QLocale::English, QLocale::UnitedStates),
            10'000,
            "10,000",
            "10,000 photos"},
        {"and in German", QLocale(QLocale::German, QLocale::Germany), 1'234'567, "1.234.567", "1.234.567 photos"},
        {"the C locale groups none", QLocale::c(), 10'000, "10000", "10000 photos"},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // Both calls below take their grouping from the process default locale, so each row sets
        // it before them.
        QLocale::setDefault(row.locale);
        EXPECT_EQ(Counts::number(row.count), QLatin1String(row.number));
        EXPECT_EQ(Counts::of(row.count, u"photo", u"photos"), QLatin1String(row.photos));
    }
    QLocale::setDefault(before);
}
