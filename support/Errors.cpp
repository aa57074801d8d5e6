#include "Errors.h"

#include <cstring>
#include <new>

namespace brisvane {

std::string FailureMessage(const std::exception& failure)
{
    if (dynamic_cast<const std::bad_alloc*>(&failure))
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
