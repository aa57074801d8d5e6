// Where a dialog goes to leave a part of its window in sight: beside, below or above it at full
// size where the screen has room, shrunk where it has only some, and on the screen whatever.
#include <gtest/gtest.h>

#include "platform/DialogPlacement.h"

namespace brisvane::platform {
namespace {

TEST(DialogPlacement, LeavesThePartInSightWhereTheScreenAllows)
{
    const QSize dialog(604, 412), minimum(300, 200);
    struct Case {
        const char* name;
        QRect screen;
        QRect keep;
        QSize placedSize;
        bool inSight;
    } cases[] = {
        // The bitmap preview of a 522 x 344 window centred on the screen.
        {"wide screen: beside it at full size", {0, 0, 1920, 1080}, {699, 612, 61, 41}, dialog, true},
        {"1024 x 768 under a panel: the roomiest side, shrunk", {0, 32, 1024, 736}, {430, 432, 61, 41}, {604, 392}, true},
        {"no side has the full size: the roomiest, shrunk", {0, 0, 800, 600}, {319, 376, 61, 41}, {604, 368}, true},
        {"no side has the minimum: on the screen, over it", {0, 0, 400, 300}, {170, 130, 61, 41}, {400, 300}, false},
    };
    for (const Case& c : cases) {
        const QPoint near = c.keep.center();
        const QRect placed = PlaceOutside(c.screen, c.keep, dialog, minimum, near);
        EXPECT_EQ(placed.size(), c.placedSize) << c.name;
        EXPECT_TRUE(c.screen.contains(placed)) << c.name;
        EXPECT_EQ(!placed.intersects(c.keep.adjusted(-1, -1, 1, 1)), c.inSight) << c.name;
    }
}

TEST(DialogPlacement, WithinTheAreaShrunkAndMovedTheShortestWay)
{
    struct Case {
        const char* name;
        QRect area;
        QRect frame;
        QSize minimum;
        QRect placed;
    } cases[] = {
        {"fits: stays as it is", {0, 0, 1024, 600}, {100, 100, 300, 200}, {100, 100}, {100, 100, 300, 200}},
        {"title bar above the top: moved down", {0, 0, 1024, 600}, {100, -44, 532, 384}, {100, 100}, {100, 0, 532, 384}},
        {"below a top panel: moved under it", {0, 27, 1024, 573}, {100, 10, 400, 300}, {100, 100}, {100, 27, 400, 300}},
        {"past the bottom right: moved up and left", {0, 0, 1024, 600}, {900, 500, 300, 200}, {100, 100}, {724, 400, 300, 200}},
        {"higher than the area: as high as it", {0, 0, 1366, 768}, {80, 0, 1202, 849}, {650, 356}, {80, 0, 1202, 768}},
        {"larger both ways: the area", {0, 0, 512, 300}, {-10, -44, 532, 384}, {200, 100}, {0, 0, 512, 300}},
        {"its minimum is larger: top left on the screen", {0, 0, 512, 300}, {50, 50, 600, 400}, {600, 400}, {0, 0, 600, 400}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Within(c.area, c.frame, c.minimum), c.placed) << c.name;
}

} // namespace
} // namespace brisvane::platform
