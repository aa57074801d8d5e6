#pragma once
// Which window system the program runs on.

namespace brisvane::platform {

// Chooses X11 (XWayland on a Wayland desktop) unless a Qt platform was set explicitly, so window
// positions behave the same everywhere. False when there is no X display to open the window on.
// Call before the application object exists.
bool PrepareWindowSystem();

} // namespace brisvane::platform
