#pragma once
// Where windows and dialogs go. Every one lies within its screen's available area, title bar and
// all, shrunk where the screen is smaller than it (a scaled-up desktop on a small screen); a
// dialog may also have to leave a part of the window behind it in sight.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QShowEvent>
#include <QSize>

class QWidget;

namespace brisvane::platform {

// The frame rectangle for a dialog of frame size `size` (at least `minimum`) on `screen` that
// leaves `keep`, with a small gap, uncovered, as near `near` (the middle of its usual place) as
// that allows. When no side has room even at the minimum, the dialog keeps its size, centred
// on `near` and inside the screen.
QRect PlaceOutside(const QRect& screen, const QRect& keep, const QSize& size, const QSize& minimum,
                   const QPoint& near);

// `frame`, a window's outer rectangle, made no larger than `area` (but not smaller than
// `minimum`) and moved the shortest way into it.
QRect Within(const QRect& area, const QRect& frame, const QSize& minimum);

// The frame the window manager puts around `window`: the one it has had, else the one its parent
// window has, else one as large as desktops commonly draw. A window is placed with it before it
// is shown, when its own frame is not known yet.
QMargins ExpectedFrame(const QWidget& window);

// The largest inside that keeps `window`, with its expected frame, within its screen's available area.
QSize RoomOnScreen(const QWidget& window);

// Moves (and where needed shrinks) a top-level dialog not yet shown so that `keep`, in global
// coordinates, stays in sight; its parent's window gives the screen and the usual place.
void KeepInSight(QWidget& dialog, const QRect& keep);

// Keeps a top-level about to be shown, placed where it is to go, within its screen's available
// area, frame and all: shrunk where it is larger (not below its minimum size), moved the shortest
// way in where it sticks out. One that fits stays as it is.
void KeepOnScreen(QWidget& window);

// A dialog that keeps itself on its screen once its own showing has sized and placed it (Qt
// centres a dialog on its parent, but sizes some for a large screen).
template <typename Dialog> class OnScreen : public Dialog {
public:
    using Dialog::Dialog;

protected:
    void showEvent(QShowEvent* event) override
    {
        Dialog::showEvent(event);
        if (!event->spontaneous())
            KeepOnScreen(*this);
    }
};

} // namespace brisvane::platform
