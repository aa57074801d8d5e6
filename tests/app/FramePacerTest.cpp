// How often a walk may paint: once a frame, counted from the last paint allowed.
#include <gtest/gtest.h>

#include "app/FramePacer.h"

namespace brisvane::app {
namespace {

TEST(FramePacer, AllowsTheFirstPaintThenOneAFrameAfterTheLast)
{
    using namespace std::chrono_literals;
    std::chrono::steady_clock::time_point now;
    FramePacer pacer([&now] { return now; });
    struct Step {
        std::chrono::milliseconds at;
        bool due;
    } steps[] = {{0ms, true}, {0ms, false}, {15ms, false}, {16ms, true}, {31ms, false}, {40ms, true}, {55ms, false}};
    for (const Step& step : steps) {
        now = std::chrono::steady_clock::time_point(step.at);
        EXPECT_EQ(pacer.Due(), step.due) << step.at.count() << " ms";
    }
}

} // namespace
} // namespace brisvane::app
