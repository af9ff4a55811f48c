// The judge's model as a fuzz target: the input picks a device, a line and
// a run of operations (judgemodel.h); an operation that ended without doubt
// and took another request's answer, or a box that named a setting the
// device took, stops the run.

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
