#pragma once
// The PNG export's helper thread: checking, decoding and encoding stored PNGs beside the main loop.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <sched.h>
#include <thread>
#include <vector>

#include "GroupPicture.h"
#include "support/DeferredEffects.h"
#include "support/TerminatingSignals.h"

namespace brisvane {

using PngTask = std::packaged_task<std::optional<std::vector<uint8_t>>()>;

// One thread beside the main loop for the PNG jobs, started at the first job. The main thread
// also takes queued jobs while it waits for a result, so two cores share them.
class PngWorker {
public:
    PngWorker() = default;
    PngWorker(const PngWorker&) = delete;
    PngWorker& operator=(const PngWorker&) = delete;
    ~PngWorker()
    {
        if (!thread_.joinable())
            return;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    std::future<std::optional<std::vector<uint8_t>>> Submit(PictureJob job)
    {
        return Submit(PngTask([job = std::move(job)]() mutable { return RunPictureJob(std::move(job)); }));
    }

    // Any picture made of bytes that are the task's own: nothing of the source is read beside.
    std::future<std::optional<std::vector<uint8_t>>> Submit(PngTask task)
    {
        auto result = task.get_future();
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(std::move(task));
        }
        if (!thread_.joinable() && !unstartable_) {
            unstartable_ = !CoreToSpare() || EffectsDeferred();
            try {
                if (!unstartable_)
                    thread_ = StartThreadWithoutTerminatingSignals([this] { Serve(); });
            } catch (const std::system_error&) {
                unstartable_ = true;
            }
        }
        wake_.notify_one();
        return result;
    }

    // Runs queued jobs on the calling thread until `result` is ready.
    void WaitFor(std::future<std::optional<std::vector<uint8_t>>>& result)
    {
        while (result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            PngTask task;
            if (!Take(task)) {
                result.wait();
                return;
            }
            task();
        }
    }

private:
    // A file worked on ahead of a walk (EffectsDeferred) has the other processors' workers beside
    // it. Confined to one processor, a second thread only takes turns with this one. (On two cores
    // kept busy by others it neither won nor lost, so the load is not asked.)
    static bool CoreToSpare()
    {
        cpu_set_t allowed;
        return sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) >= 2;
    }

    bool Take(PngTask& task)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (queue_.empty())
            return false;
        task = std::move(queue_.front());
        queue_.pop_front();
        return true;
    }

    void Serve()
    {
        for (;;) {
            PngTask task;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (queue_.empty())
                    return;
                task = std::move(queue_.front());
                queue_.pop_front();
            }
            task();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<PngTask> queue_;
    bool stopping_ = false;
    bool unstartable_ = false; // no thread could be started, or none would pay: this one runs every job
    std::thread thread_;
};

} // namespace brisvane
