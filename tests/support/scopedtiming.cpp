#include "scopedtiming.h"

ScopedTiming::ScopedTiming(double scale)
{
    Timing::reset();
    Timing::setScale(scale);
    Timing::set(Timing::LinkReplyWait, 1500);
    Timing::set(Timing::ReaderReadWait, 300);
}

ScopedTiming::~ScopedTiming()
{
    Timing::reset();
}
