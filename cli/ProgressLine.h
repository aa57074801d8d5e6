#pragma once
// One progress line on a terminal's stderr, rewritten at most ten times a second; nothing when
// stderr is not a terminal.
#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "support/PrintableText.h"

namespace brisvane::cli {

class ProgressLine {
public:
    explicit ProgressLine(bool wanted = true) : shown_(wanted && isatty(STDERR_FILENO)) {}
    ~ProgressLine() { Clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Show(const std::string& text)
    {
        if (!shown_)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < std::chrono::milliseconds(100))
            return;
        last_ = now;
        const std::string shown = Printable(text);
        size_t cut = shown.size() > 100 ? 97 : shown.size();
        while (cut < shown.size() && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80)
            --cut; // not inside a character
        const std::string line = cut < shown.size() ? shown.substr(0, cut) + "..." : shown;
        std::fprintf(stderr, "\r%-100s", line.c_str());
        dirty_ = true;
    }
    // Before any other output to stderr.
    void Clear()
    {
        if (dirty_)
            std::fprintf(stderr, "\r%-100s\r", "");
        dirty_ = false;
    }

private:
    bool shown_;
    bool dirty_ = false;
    std::chrono::steady_clock::time_point last_{};
};

} // namespace brisvane::cli
