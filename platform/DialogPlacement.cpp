#include "DialogPlacement.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace brisvane::platform {
namespace {

constexpr int Gap = 8; // between the dialog's frame and what it leaves in sight

// `size` inside `region`, as near `near`'s middle as the region allows.
QRect Inside(const QRect& region, const QSize& size, const QPoint& near)
{
    const int x = std::clamp(near.x() - size.width() / 2, region.left(), region.right() - size.width() + 1);
    const int y = std::clamp(near.y() - size.height() / 2, region.top(), region.bottom() - size.height() + 1);
    return QRect(QPoint(x, y), size);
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

void KeepInSight(QWidget& dialog, const QRect& keep)
{
    const QWidget* parent = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
    if (!parent || keep.isEmpty())
        return;
    // What show() would do, so the size is the one the dialog is shown at.
    if (!dialog.testAttribute(Qt::WA_Resized))
        dialog.adjustSize();
    // The dialog gets the frame its parent has; the size asked for is the inner one.
    const QSize frame = parent->frameGeometry().size() - parent->geometry().size();
    const QRect placed = PlaceOutside(parent->screen()->availableGeometry(), keep, dialog.size() + frame,
                                      dialog.minimumSizeHint().expandedTo(dialog.minimumSize()) + frame,
                                      parent->frameGeometry().center());
    dialog.resize(placed.size() - frame);
    dialog.move(placed.topLeft()); // a top-level's position is its frame's
}

} // namespace brisvane::platform
