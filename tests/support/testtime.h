#pragma once

// Every bound a test puts on a wait comes from here. A bound is how long a
// test gives a condition before it calls the test failed; every wait ends as
// soon as its condition holds, so a generous bound costs a quick machine
// nothing and keeps a slow one green. The bounds grow with the build (the
// sanitizers run everything several times slower) and with the environment
// (KORVENA_TEST_TIME_FACTOR, a number such as 2 or 3.5, for a loaded machine
// or a slow CI runner; scripts/slow-machine sets it).
//
//   QVERIFY(QTest::qWaitFor([&] { return done; }, TestTime::ms(15000)));
//   timing.set(Timing::LinkReplyWait, TestTime::ms(2000));   // a bound on an answer
//
// The QTRY_ macros without a bound of their own take TestTime::ms(5000)
// instead of Qt's fixed 5 s once this header is included (the test
// support's headers include it).
//
// A wait the test wants to run out (a silent device's time-out) is not a
// bound: it stays short and fixed, since nothing is expected to end it.

#include <QtTest/qtestcase.h>

namespace TestTime {

// The build's factor (4 with the sanitizers, else 1) times
// KORVENA_TEST_TIME_FACTOR (1 when unset, or not a number of at least 1).
double factor();

// A bound of base milliseconds, scaled by factor().
int ms(int base);

} // namespace TestTime

// Qt's own QTRY_ macros without a bound wait 5 s, whatever the machine.
#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT((expr), TestTime::ms(5000))
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT((expr), (messageExpression), TestTime::ms(5000))
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT((expr), (expected), TestTime::ms(5000))
