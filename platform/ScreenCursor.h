#pragma once
// The application-wide cursor, which the folder walks change while they hold the program.

namespace brisvane::platform {

enum TCursor : int {
    crDefault = 0,
    crAppStart = -19, // the arrow with the busy sign: working, but the desktop stays usable
};

void SetScreenCursor(TCursor cursor);
TCursor ScreenCursor();

} // namespace brisvane::platform
