#pragma once
// The signals that end the program when a person or the system asks (Ctrl-C, kill, a closed
// terminal, Ctrl-\): a save holds them back around the moments a temporary file has a name, and
// while it rewrites a file in place.
#include <csignal>
#include <thread>
#include <utility>

namespace brisvane {

sigset_t TerminatingSignals();

// Blocks the terminating signals in the calling thread for its lifetime; a signal that arrived
// meanwhile is delivered when the old mask comes back.
class TerminatingSignalsBlocked {
public:
    TerminatingSignalsBlocked();
    ~TerminatingSignalsBlocked();
    TerminatingSignalsBlocked(const TerminatingSignalsBlocked&) = delete;
    TerminatingSignalsBlocked& operator=(const TerminatingSignalsBlocked&) = delete;

private:
    sigset_t previous_{};
    bool blocked_ = false;
};

// Every thread the program starts comes through here: it never takes a terminating signal, so the
// signal reaches a thread that can hold it back while a save renames its temporary.
template <typename Function>
std::thread StartThreadWithoutTerminatingSignals(Function&& function)
{
    const TerminatingSignalsBlocked blocked; // the new thread inherits the mask
    return std::thread(std::forward<Function>(function));
}

} // namespace brisvane
