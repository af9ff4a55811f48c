// The judge's model as a fuzz target: the input picks a device, a line and
// a run of operations (judgemodel.h). A save that ended without a box with a
// SET the device refused, or one that wrote back as unedited a value the
// device did not hold, stops the run, whatever the line; so does a value
// shown wrongly by a read that ended after the line's first stray, on a
// line whose copies come within 50 ms (a bridge that repeats frames). On a
// line whose copies come up to 500 ms late those are counted
// (bench_judgemodel), not stopped at.

#include "judgemodel.h"

#include "link/timingpolicy.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Timing::reset();
    const JudgeModel::Setup setup = JudgeModel::fromBytes(data, size);
    const JudgeModel::Tally tally = JudgeModel::run(setup);
    if (tally.falseTaken != 0 || tally.lostUpdate != 0 || (setup.repeatMaxMs <= 50 && tally.wrongValue != 0))
        __builtin_trap();
    return 0;
}
