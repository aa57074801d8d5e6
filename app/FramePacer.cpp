/*
 * Allows a paint only when none was allowed within the last Frame.
 */
#include "FramePacer.h"

namespace brisvane::app {

bool FramePacer::Due()
{
    const auto now = clock_();
    if (lastPaint_ && now - *lastPaint_ < Frame)
        return false;
    lastPaint_ = now;
    return true;
}

} // namespace brisvane::app
