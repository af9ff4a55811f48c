// The judge's model as a fuzz target: the input picks a device, a line and
// a run of operations (judgemodel.h); a value shown wrongly by a read that
// ended after the line's first stray, a save that ended without a box with
// a SET the device refused, or one that wrote back as unedited a value the
// device did not hold, stops the run.

#include "judgemodel.h"

#include "link/timingpolicy.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Timing::reset();
    const JudgeModel::Tally tally = JudgeModel::run(JudgeModel::fromBytes(data, size));
    if (tally.violations() != 0)
        __builtin_trap();
    return 0;
}
