/*
 * Picks how many workers a tree command uses and runs a pool of threads that take jobs from one
 * queue under one mutex. Submit queues a job, each thread's Serve pops and runs jobs under its own
 * index, and Wait lets the thread that submitted run queued jobs itself, under OwnIndex, until its
 * job is done.
 */
#include "TreeWorkers.h"

#include <algorithm>
#include <cstdlib>
#include <sched.h>
#include <string>
#include <system_error>

#include "Report.h"
#include "support/TerminatingSignals.h"

namespace brisvane::cli {

std::optional<size_t> TreeWorkerCount()
{
    cpu_set_t allowed;
    // A failed affinity query, or a count of zero, still gives one processor.
    const size_t processors =
        sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? static_cast<size_t>(std::max(CPU_COUNT(&allowed), 1)) : 1;
    const char* asked = std::getenv("BRISVANE_JOBS");
    if (!asked || !*asked)
        return processors;
    const std::string text = asked;
    size_t jobs = 0;
    // Nine digits at most keeps the sum within 999999999, so it cannot overflow.
    bool whole = text.size() <= 9;
    for (const char digit : text) {
        whole = whole && digit >= '0' && digit <= '9';
        jobs = jobs * 10 + static_cast<size_t>(digit - '0');
    }
    if (!whole || jobs == 0) {
        ReportUsageError("BRISVANE_JOBS=" + text + ": give the number of workers, a whole number from 1 to 999999999");
        return std::nullopt;
    }
    // Capped at the processors: BRISVANE_JOBS=64 with 8 processors gives 8.
    return std::min(jobs, processors);
}

TreeWorkers::TreeWorkers(size_t threads)
{
    for (size_t index = 0; index < threads; ++index) {
        try {
            threads_.push_back(StartThreadWithoutTerminatingSignals([this, index] { Serve(index); }));
        } catch (const std::system_error&) {
            break; // fewer then; the waiting thread runs what none of them takes
        }
    }
}

TreeWorkers::~TreeWorkers()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        // Queued jobs that were never started are dropped and stay not done.
        queue_.clear();
    }
    queued_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void TreeWorkers::Submit(Job& job)
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(&job);
    }
    queued_.notify_one();
}

bool TreeWorkers::Done(Job& job)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return job.done;
}

void TreeWorkers::Run(Job& job, size_t index)
{
    job.run(index);
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock so that Done and Wait see it.
        job.done = true;
    }
    finished_.notify_all();
}

void TreeWorkers::Wait(Job& job)
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (!job.done) {
        // With nothing queued, the job is running on a thread, so this waits for a finish.
        if (queue_.empty()) {
            finished_.wait(lock);
            continue;
        }
        Job* next = queue_.front();
        queue_.pop_front();
        lock.unlock();
        Run(*next, OwnIndex());
        lock.lock();
    }
}

void TreeWorkers::Serve(size_t index)
{
    for (;;) {
        Job* job = nullptr;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_)
                return;
            job = queue_.front();
            queue_.pop_front();
        }
        Run(*job, index);
    }
}

} // namespace brisvane::cli
