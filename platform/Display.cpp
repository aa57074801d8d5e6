/*
 * Leaves a nonempty QT_QPA_PLATFORM alone; otherwise sets it to xcb when DISPLAY is nonempty, and
 * reports failure without one.
 */
#include "Display.h"

#include <cstdlib>

namespace brisvane::platform {

bool PrepareWindowSystem()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform)
        return true;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return false;
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}

} // namespace brisvane::platform
