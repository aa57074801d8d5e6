#pragma once
// How often a folder walk paints. Nothing but a close request is handled while a walk runs, so a
// paint sooner than the screen's next frame is one nobody could see, and a walk of many small
// files would spend most of its time on them.
#include <chrono>
#include <functional>
#include <optional>

namespace brisvane::app {

class FramePacer {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds Frame{16}; // a 60 Hz screen

    explicit FramePacer(Clock clock) : clock_(std::move(clock)) {}

    // True for the first question and then once a frame has passed since the last true: the
    // caller paints now.
    bool Due();

private:
    Clock clock_;
    std::optional<std::chrono::steady_clock::time_point> lastPaint_;
};

} // namespace brisvane::app
