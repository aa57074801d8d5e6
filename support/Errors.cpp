#include "Errors.h"

#include <cstring>
#include <new>

#include "DeferredEffects.h"

namespace brisvane {

std::string FailureMessage(const std::exception& failure)
{
    const bool outOfMemory = dynamic_cast<const std::bad_alloc*>(&failure);
    if (outOfMemory || dynamic_cast<const EOutOfMemory*>(&failure)) {
        // Met by a work ahead of a walk, whose kept outputs took the memory: not said, but done
        // again on the walk's thread once they are written.
        HandBackWhenAhead();
    }
    if (outOfMemory)
        return EOutOfMemory().what();
    return failure.what();
}

std::string Exception::Reason() const
{
    return error_ ? ReasonText(error_) : reason_;
}

std::string FailureReport(const std::exception& failure)
{
    const auto* known = dynamic_cast<const Exception*>(&failure);
    const std::string reason = known ? known->Reason() : "";
    return FailureMessage(failure) + (reason.empty() ? "" : ": " + reason);
}

std::string ReasonText(int error)
{
    char text[128];
    // The GNU strerror_r: the text may be a static string rather than the buffer.
    return strerror_r(error, text, sizeof text);
}

} // namespace brisvane
