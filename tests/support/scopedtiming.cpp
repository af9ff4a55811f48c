#include "scopedtiming.h"

#include "testtime.h"

ScopedTiming::ScopedTiming(double scale)
{
    Timing::reset();
    Timing::setScale(scale);
    Timing::set(Timing::LinkReplyWait, TestTime::ms(1500));
    Timing::set(Timing::ReaderReadWait, TestTime::ms(300));
}

ScopedTiming::~ScopedTiming()
{
    Timing::reset();
}
