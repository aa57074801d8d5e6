/*
 * Builds the set of terminating signals and blocks it for the calling thread inside a scope
 * object. The saved mask is put back only if blocking succeeded.
 */
#include "TerminatingSignals.h"

#include <pthread.h>

namespace brisvane {

sigset_t TerminatingSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        sigaddset(&signals, signal);
    return signals;
}

TerminatingSignalsBlocked::TerminatingSignalsBlocked()
{
    const sigset_t terminating = TerminatingSignals();
    blocked_ = pthread_sigmask(SIG_BLOCK, &terminating, &previous_) == 0;
}

TerminatingSignalsBlocked::~TerminatingSignalsBlocked()
{
    if (blocked_)
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

} // namespace brisvane
