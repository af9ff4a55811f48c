/*
 * Scales the tests' time bounds by a factor worked out once, on first use; later changes to the
 * environment have no effect.
 */
#include "testtime.h"

#include <QtGlobal>

#include <cmath>

#ifndef KORVENA_TEST_BUILD_FACTOR
#define KORVENA_TEST_BUILD_FACTOR 1
#endif

namespace TestTime {

double factor()
{
    static const double value = [] {
        bool ok = false;
        const double environment = qEnvironmentVariable("KORVENA_TEST_TIME_FACTOR").toDouble(&ok);
        return double(KORVENA_TEST_BUILD_FACTOR) * (ok && environment >= 1.0 ? environment : 1.0);
    }();
    return value;
}

// With a build factor of 4 and 2.5 in the environment, 300 becomes 3000.
int ms(int base)
{
    return int(std::lround(base * factor()));
}

} // namespace TestTime
