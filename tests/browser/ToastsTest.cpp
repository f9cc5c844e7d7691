#include "browserstate/Toasts.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

// Long enough that nothing runs out while a step is checked on a loaded machine.
constexpr double kLong = 30;
// Short enough to wait for.
constexpr double kShort = 0.3;

} // namespace

// A newer toast replaces an older one and gets its full time, unless the older one is a failure still within its
// time: the newer then follows it in one text, and each part goes when its own time is up.
TEST(Toasts, AFailureIsNeverHiddenByTheToastsAfterIt)
{
    const struct {
        const char *rule;
        QList<std::pair<QString, Toasts::Kind>> shown;
        QString expected;
    } rows[] = {
        {"a result replaces a result",
            {{QStringLiteral("Pick"), Toasts::Kind::result}, {QStringLiteral("Rejected"), Toasts::Kind::result}},
            QStringLiteral("Rejected")},
        {"a failure replaces a result",
            {{QStringLiteral("Pick"), Toasts::Kind::result},
                {QStringLiteral("Couldn’t save flag"), Toasts::Kind::failure}},
            QStringLiteral("Couldn’t save flag")},
        {"two failures are both told, in the order they came",
            {{QStringLiteral("Couldn’t save flag"), Toasts::Kind::failure},
                {QStringLiteral("Couldn’t save rating"), Toasts::Kind::failure}},
            QStringLiteral("Couldn’t save flag · Couldn’t save rating")},
        {"a result after a failure follows it, and a later result replaces only the result",
            {{QStringLiteral("Couldn’t save flag"), Toasts::Kind::failure},
                {QStringLiteral("Pick"), Toasts::Kind::result},
                {QStringLiteral("★★★"), Toasts::Kind::result}},
            QStringLiteral("Couldn’t save flag · ★★★")},
        {"the same failure again is told once",
            {{QStringLiteral("Couldn’t save flag"), Toasts::Kind::failure},
                {QStringLiteral("Couldn’t save flag"), Toasts::Kind::failure}},
            QStringLiteral("Couldn’t save flag")},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        Toasts toasts;
        for (const auto &[text, kind] : row.shown)
            toasts.show(text, kLong, kind);
        EXPECT_EQ(toasts.flagToast(), row.expected);
    }
}

TEST(Toasts, EachPartGoesWhenItsOwnTimeIsUp)
{
    Toasts toasts;
    toasts.show(QStringLiteral("Couldn’t save flag"), kShort, Toasts::Kind::failure);
    toasts.show(QStringLiteral("Moved 3 photos to Archive"), kLong);
    EXPECT_EQ(toasts.flagToast(), QStringLiteral("Couldn’t save flag · Moved 3 photos to Archive"));
    QTRY_COMPARE(toasts.flagToast(), QStringLiteral("Moved 3 photos to Archive"));

    // A failure longer than the result after it outlasts it.
    toasts.show(QStringLiteral("Rotation failed"), kLong, Toasts::Kind::failure);
    toasts.show(QStringLiteral("Pick"), kShort);
    EXPECT_EQ(toasts.flagToast(), QStringLiteral("Rotation failed · Pick"));
    QTRY_COMPARE(toasts.flagToast(), QStringLiteral("Rotation failed"));

    // Cleared at once, it starts afresh.
    toasts.setFlagToast(QString());
    toasts.show(QStringLiteral("Pick"), kShort);
    EXPECT_EQ(toasts.flagToast(), QStringLiteral("Pick"));
    QTRY_VERIFY(toasts.flagToast().isEmpty());
}
