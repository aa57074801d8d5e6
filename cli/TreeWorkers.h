#pragma once
// The threads that do a tree's files ahead of its walk. Each has an index of its own, so that
// the work can keep its parsers and buffers apart; the thread that hands the jobs out helps
// while it waits, as the index after theirs.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace brisvane::cli {

// The workers a tree command uses: one a processor this process may run on, fewer when the
// environment's BRISVANE_JOBS asks for fewer. Nothing, after saying so, when its value is not a
// whole number from 1 to 999999999 (nine digits at most).
std::optional<size_t> TreeWorkerCount();

class TreeWorkers {
public:
    struct Job {
        std::function<void(size_t worker)> run;
        bool done = false; // under the workers' lock
    };

    explicit TreeWorkers(size_t threads);
    // Jobs not started are dropped; the running ones are waited for.
    ~TreeWorkers();
    TreeWorkers(const TreeWorkers&) = delete;
    TreeWorkers& operator=(const TreeWorkers&) = delete;

    // The index the calling thread runs jobs under.
    size_t OwnIndex() const { return threads_.size(); }
    void Submit(Job& job);
    bool Done(Job& job);
    // Runs jobs not started on the calling thread until `job` is done.
    void Wait(Job& job);

private:
    void Serve(size_t index);
    void Run(Job& job, size_t index);

    std::mutex mutex_;
    std::condition_variable queued_, finished_;
    std::deque<Job*> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace brisvane::cli
