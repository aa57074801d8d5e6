#pragma once
// Where a dialog goes so that a part of the window behind it stays in sight: beside it, above it
// or below it, as the screen has room, shrunk towards its minimum size where the room is short.
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace brisvane::platform {

// The frame rectangle for a dialog of frame size `size` (at least `minimum`) on `screen` that
// leaves `keep`, with a small gap, uncovered, as near `near` (the middle of its usual place) as
// that allows. When no side has room even at the minimum, the dialog keeps its size, centred
// on `near` and inside the screen.
QRect PlaceOutside(const QRect& screen, const QRect& keep, const QSize& size, const QSize& minimum,
                   const QPoint& near);

// Moves (and where needed shrinks) a top-level dialog not yet shown so that `keep`, in global
// coordinates, stays in sight; its parent's window gives the screen and the usual place.
void KeepInSight(QWidget& dialog, const QRect& keep);

} // namespace brisvane::platform
