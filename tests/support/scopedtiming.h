#pragma once

// The timing policy shrunk for one test and restored on its own when the
// scope ends, even when a QVERIFY returned early.
//
//   ScopedTiming timing;                            // every wait at 1/100
//   timing.set(Timing::WorkerShutdownWait, 200);    // one wait of the test's own
//
// The defaults here suit the simulator: waits scaled to a hundredth, and the
// waits for an answer or for written bytes kept generous bounds (a cabled
// device's reply 1500 ms, the reader's 300 ms, a frame's bytes 3 s), since
// only a silent device ever waits them out. They end when the answer comes,
// and it comes later on a busy machine: they grow with the tests' own bounds
// (TestTime::ms, testtime.h).

#include "link/timingpolicy.h"
#include "testtime.h"

class ScopedTiming
{
public:
    explicit ScopedTiming(double scale = 0.01);
    ~ScopedTiming();
    ScopedTiming(const ScopedTiming &) = delete;
    ScopedTiming &operator=(const ScopedTiming &) = delete;

    void set(Timing::Wait wait, int milliseconds) { Timing::set(wait, milliseconds); }
    int ms(Timing::Wait wait) const { return Timing::ms(wait); }
};
