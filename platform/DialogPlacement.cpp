#include "DialogPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace brisvane::platform {
namespace {

constexpr int Gap = 8; // between the dialog's frame and what it leaves in sight

// A title bar and borders as large as common window managers draw them, so that a window placed
// before its frame is known keeps its title bar on the screen.
constexpr QMargins UsualFrame(4, 30, 4, 4);

// `size` inside `region`, as near `near`'s middle as the region allows.
QRect Inside(const QRect& region, const QSize& size, const QPoint& near)
{
    const int x = std::clamp(near.x() - size.width() / 2, region.left(), region.right() - size.width() + 1);
    const int y = std::clamp(near.y() - size.height() / 2, region.top(), region.bottom() - size.height() + 1);
    return QRect(QPoint(x, y), size);
}

const QWidget* ParentWindow(const QWidget& window)
{
    return window.parentWidget() ? window.parentWidget()->window() : nullptr;
}

QScreen* ScreenOf(const QWidget& window)
{
    const QWidget* parent = ParentWindow(window);
    QScreen* screen = parent ? parent->screen() : window.screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

QMargins KnownFrame(const QWidget& window)
{
    // Only a window on the screen has one; asking one that is not there yet would have Qt take
    // "no frame" for its answer, and place it by that.
    const QWindow* handle = window.windowHandle();
    QMargins frame = handle && handle->isVisible() ? handle->frameMargins() : QMargins();
    // At a fractional scale the frame's pixels come rounded into Qt's: a pixel more each side.
    const qreal ratio = window.devicePixelRatioF();
    if (!frame.isNull() && ratio != std::floor(ratio))
        frame += QMargins(1, 1, 1, 1);
    return frame;
}

QSize Grown(const QSize& size, const QMargins& frame)
{
    return size + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
}

} // namespace

QRect PlaceOutside(const QRect& screen, const QRect& keep, const QSize& size, const QSize& minimum,
                   const QPoint& near)
{
    const QRect kept = keep.adjusted(-Gap, -Gap, Gap, Gap);
    // Beside first, as the window is wider than high; then below and above.
    const QRect regions[] = {
        QRect(QPoint(kept.right() + 1, screen.top()), screen.bottomRight()),
        QRect(screen.topLeft(), QPoint(kept.left() - 1, screen.bottom())),
        QRect(QPoint(screen.left(), kept.bottom() + 1), screen.bottomRight()),
        QRect(screen.topLeft(), QPoint(screen.right(), kept.top() - 1)),
    };
    const QRect* roomiest = nullptr;
    QSize roomiestSize;
    for (const QRect& region : regions) {
        if (region.width() <= 0 || region.height() <= 0)
            continue;
        const QSize fitted = size.boundedTo(region.size());
        if (fitted == size)
            return Inside(region, size, near);
        if (fitted.width() < minimum.width() || fitted.height() < minimum.height())
            continue;
        if (!roomiest || fitted.width() * fitted.height() > roomiestSize.width() * roomiestSize.height()) {
            roomiest = &region;
            roomiestSize = fitted;
        }
    }
    if (roomiest)
        return Inside(*roomiest, roomiestSize, near);
    return Inside(screen, size.boundedTo(screen.size()), near);
}

QRect Within(const QRect& area, const QRect& frame, const QSize& minimum)
{
    const QSize size = frame.size().boundedTo(area.size()).expandedTo(minimum);
    // Where it cannot fit, its top left (title bar, menu) stays on the screen.
    const int x = std::max(std::min(frame.x(), area.right() - size.width() + 1), area.left());
    const int y = std::max(std::min(frame.y(), area.bottom() - size.height() + 1), area.top());
    return QRect(QPoint(x, y), size);
}

QMargins ExpectedFrame(const QWidget& window)
{
    QMargins frame = KnownFrame(window);
    if (frame.isNull()) {
        if (const QWidget* parent = ParentWindow(window))
            frame = KnownFrame(*parent);
    }
    return frame.isNull() ? UsualFrame : frame;
}

QSize RoomOnScreen(const QWidget& window)
{
    const QMargins frame = ExpectedFrame(window);
    return ScreenOf(window)->availableGeometry().size() - Grown(QSize(), frame);
}

void KeepInSight(QWidget& dialog, const QRect& keep)
{
    const QWidget* parent = ParentWindow(dialog);
    if (!parent || keep.isEmpty())
        return;
    // What show() would do, so the size is the one the dialog is shown at.
    if (!dialog.testAttribute(Qt::WA_Resized))
        dialog.adjustSize();
    const QMargins frame = ExpectedFrame(dialog);
    const QRect placed = PlaceOutside(parent->screen()->availableGeometry(), keep, Grown(dialog.size(), frame),
                                      Grown(dialog.minimumSizeHint().expandedTo(dialog.minimumSize()), frame),
                                      parent->frameGeometry().center());
    dialog.setGeometry(placed.marginsRemoved(frame)); // the inside: the frame goes around it
}

void KeepOnScreen(QWidget& window)
{
    if (!window.testAttribute(Qt::WA_Resized))
        window.adjustSize();
    const QMargins frame = ExpectedFrame(window);
    const QRect area = ScreenOf(window)->availableGeometry();
    // Its frame is not known yet: where it has been placed is where its inside goes.
    const QRect outer = window.geometry().marginsAdded(frame);
    const QRect placed = Within(area, outer, Grown(window.minimumSize(), frame));
    if (placed != outer)
        window.setGeometry(placed.marginsRemoved(frame));
}

} // namespace brisvane::platform
