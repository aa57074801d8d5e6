#include "ScreenCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace brisvane::platform {

namespace {
CursorShape current = CursorShape::Normal;
}

void SetScreenCursor(CursorShape shape)
{
    if (shape == current)
        return;
    // One override at most, so a change back to the normal cursor always removes it.
    if (shape == CursorShape::Normal)
        QGuiApplication::restoreOverrideCursor();
    else if (current == CursorShape::Normal)
        QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    current = shape;
}

CursorShape ScreenCursor()
{
    return current;
}

} // namespace brisvane::platform
