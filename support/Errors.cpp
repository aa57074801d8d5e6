#include "Errors.h"

#include <new>

namespace brisvane {

std::string FailureMessage(const std::exception& failure)
{
    if (dynamic_cast<const std::bad_alloc*>(&failure))
        return EOutOfMemory().what();
    return failure.what();
}

} // namespace brisvane
