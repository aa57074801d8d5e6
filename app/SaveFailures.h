#pragma once
// The saves of one command, counted so that saves that failed are told once, at its end: how
// many of how many, and the first reason the system gave.
#include <string>

namespace brisvane::app {

struct SaveFailures {
    int saves = 0;
    int failed = 0;
    std::string firstReason; // as brisvane-cli reports it: the message and the system's reason

    void Saved() { ++saves; }
    void Failed(const std::string& reason)
    {
        ++saves;
        if (failed++ == 0)
            firstReason = reason;
    }
};

} // namespace brisvane::app
