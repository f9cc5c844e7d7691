#pragma once

// Forced into every source of every test (tests/CMakeLists.txt) and of every benchmark (bench/CMakeLists.txt),
// before anything else it includes.
//
// QTest's checks report a failure to QTest's own result log and return, and a GoogleTest run never reads that
// log: a QCOMPARE that fails, or a QTRY_COMPARE that waits in vain, passes. Here each check either reports through
// GoogleTest or is undefined, so that a use does not compile; in a benchmark (QUORL_QTEST_CHECKS_REFUSED), which
// has no GoogleTest, every one is. <QTest> comes first, so a later include of it finds its include guards set and
// keeps these.

#include <QTest>

#undef QVERIFY
#undef QVERIFY2
#undef QCOMPARE
#undef QCOMPARE_EQ
#undef QCOMPARE_NE
#undef QCOMPARE_LT
#undef QCOMPARE_LE
#undef QCOMPARE_GT
#undef QCOMPARE_GE
#undef QFAIL
#undef QSKIP
#undef QTRY_VERIFY_WITH_TIMEOUT
#undef QTRY_VERIFY
#undef QTRY_VERIFY2_WITH_TIMEOUT
#undef QTRY_VERIFY2
#undef QTRY_COMPARE_WITH_TIMEOUT
#undef QTRY_COMPARE
#undef QEXPECT_FAIL
#undef QFETCH
#undef QFETCH_GLOBAL
#undef QTEST
#undef QWARN
#undef QVERIFY_THROWS_EXCEPTION
#undef QVERIFY_THROWS_NO_EXCEPTION
#undef QVERIFY_EXCEPTION_THROWN
#undef QTRY_IMPL
#undef QTRY_LOOP_IMPL
#undef QTRY_TIMEOUT_DEBUG_IMPL
#undef QTRY_COMPARE_EQ
#undef QTRY_COMPARE_NE
#undef QTRY_COMPARE_LT
#undef QTRY_COMPARE_LE
#undef QTRY_COMPARE_GT
#undef QTRY_COMPARE_GE
#undef QTRY_COMPARE_EQ_WITH_TIMEOUT
#undef QTRY_COMPARE_NE_WITH_TIMEOUT
#undef QTRY_COMPARE_LT_WITH_TIMEOUT
#undef QTRY_COMPARE_LE_WITH_TIMEOUT
#undef QTRY_COMPARE_GT_WITH_TIMEOUT
#undef QTRY_COMPARE_GE_WITH_TIMEOUT
#undef QTRY_COMPARE_OP_WITH_TIMEOUT_IMPL
#undef QCOMPARE_OP_IMPL

// Left undefined, the rest (and, in a benchmark, all of them) do not compile where they are used.
#ifndef QUORL_QTEST_CHECKS_REFUSED

#include <gtest/gtest.h>

// As QTest's: a failed check ends the test function.
#define QVERIFY(statement) ASSERT_TRUE(statement)
#define QVERIFY2(statement, description) ASSERT_TRUE(statement) << (description)
#define QCOMPARE(actual, expected) ASSERT_EQ(actual, expected)
#define QCOMPARE_EQ(computed, baseline) ASSERT_EQ(computed, baseline)
#define QCOMPARE_NE(computed, baseline) ASSERT_NE(computed, baseline)
#define QCOMPARE_LT(computed, baseline) ASSERT_LT(computed, baseline)
#define QCOMPARE_LE(computed, baseline) ASSERT_LE(computed, baseline)
#define QCOMPARE_GT(computed, baseline) ASSERT_GT(computed, baseline)
#define QCOMPARE_GE(computed, baseline) ASSERT_GE(computed, baseline)
#define QFAIL(message) FAIL() << (message)
#define QSKIP(message) GTEST_SKIP() << (message)

// The waits run the event loop as QTest's do (up to 5 s unless told) and report through GoogleTest; the test goes
// on after one that ran out, as after any EXPECT_.
#define QTRY_VERIFY2_WITH_TIMEOUT(expr, description, timeout)                                                          \
    EXPECT_TRUE(QTest::qWaitFor(                                                                                       \
        [&] {                                                                                                          \
            return bool(expr);                                                                                         \
        },                                                                                                             \
        timeout))                                                                                                      \
        << "waited for: " #expr " " << (description)
#define QTRY_VERIFY_WITH_TIMEOUT(expr, timeout) QTRY_VERIFY2_WITH_TIMEOUT(expr, "", timeout)
#define QTRY_VERIFY2(expr, description) QTRY_VERIFY2_WITH_TIMEOUT(expr, description, 5000)
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, 5000)
#define QTRY_COMPARE_WITH_TIMEOUT(actual, expected, timeout)                                                           \
    do {                                                                                                               \
        (void)QTest::qWaitFor(                                                                                         \
            [&] {                                                                                                      \
                return (actual) == (expected);                                                                         \
            },                                                                                                         \
            timeout);                                                                                                  \
        EXPECT_EQ(actual, expected);                                                                                   \
    } while (false)
#define QTRY_COMPARE(actual, expected) QTRY_COMPARE_WITH_TIMEOUT(actual, expected, 5000)

#endif
