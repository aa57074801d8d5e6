#pragma once
// The application-wide cursor, which the folder walks change while they hold the program.

namespace brisvane::platform {

enum class CursorShape {
    Normal,
    Busy, // the arrow with the busy sign: working, but the desktop stays usable
};

void SetScreenCursor(CursorShape shape);
CursorShape ScreenCursor();

} // namespace brisvane::platform
