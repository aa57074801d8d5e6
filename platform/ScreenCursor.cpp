#include "ScreenCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace brisvane::platform {

namespace {
TCursor current = crDefault;
}

void SetScreenCursor(TCursor cursor)
{
    if (cursor == current)
        return;
    // One override at most, so a change back to the default always removes it.
    if (cursor == crDefault)
        QGuiApplication::restoreOverrideCursor();
    else if (current == crDefault)
        QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    current = cursor;
}

TCursor ScreenCursor()
{
    return current;
}

} // namespace brisvane::platform
