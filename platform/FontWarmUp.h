#pragma once
// Reading the font configuration (some hundred small XML files) takes milliseconds that the
// window's first text would otherwise wait for. Started before the application object, it runs
// on a thread of its own while Qt connects to the display, and Qt finds it done.
#include <thread>

namespace brisvane::platform {

class FontConfigWarmUp {
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp(); // waits for the loading to end
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

private:
    std::thread loading_;
};

} // namespace brisvane::platform
