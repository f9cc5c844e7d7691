/*
 * Checks a gate that turns optional progress fractions into updates worth sending. A fraction goes
 * out only when it moves far enough from the last one sent, and an absent fraction removes the
 * bar, once.
 */
#include "platform/LauncherProgress.h"

#include <gtest/gtest.h>

using namespace quorl;
using LauncherProgress::Gate;
using LauncherProgress::Update;

TEST(LauncherProgress, SendsOnlyMovesOfAtLeastTheStepAndClearsOnce)
{
    Gate gate;

    const struct {
        const char *rule;
        std::optional<double> fraction;
        std::optional<Update> sent;
    } rows[] = {
        {"removing an absent bar sends nothing", std::nullopt, std::nullopt},
        {"the first value always shows", 0.5, Update{0.5, true}},
        {"0.003 further is no step", 0.503, std::nullopt},
        {"0.004 further is", 0.504, Update{0.504, true}},
        {"measured from the value last sent", 0.506, std::nullopt},
        {"the same value again", 0.504, std::nullopt},
        {"backwards by a step also counts", 0.5, Update{0.5, true}},
        {"none removes the bar", std::nullopt, Update{0, false}},
        {"and only once", std::nullopt, std::nullopt},
        {"after a removal any value shows again", 0.5, Update{0.5, true}},
    };

    // Every row uses the same gate, so each row's expectation depends on the rows before it. For
    // example, 0.506 is measured against 0.504, the last value sent, and not against 0.5.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(gate.next(row.fraction), row.sent);
    }
}
