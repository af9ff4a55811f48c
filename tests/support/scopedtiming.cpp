#include "scopedtiming.h"

ScopedTiming::ScopedTiming(double scale)
{
    Timing::reset();
    Timing::setScale(scale);
    Timing::set(Timing::LinkReplyWait, TestTime::ms(1500));
    Timing::set(Timing::ReaderReadWait, TestTime::ms(300));
    // The waits for a frame's bytes to leave are bounds as well: at a
    // hundredth (30 ms) a busy machine's scheduler alone outlasts them.
    Timing::set(Timing::LinkWriteWait, TestTime::ms(3000));
    Timing::set(Timing::ReaderWriteWait, TestTime::ms(3000));
}

ScopedTiming::~ScopedTiming()
{
    Timing::reset();
}
