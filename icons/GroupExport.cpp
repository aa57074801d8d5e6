#include "GroupExport.h"

#include <deque>
#include <exception>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "Errors.h"
#include "FullColorDecoder.h"
#include "IconGroupFile.h"
#include "ImageFit.h"
#include "OutputNames.h"
#include "PngDecoder.h"
#include "PngWriter.h"
#include "TreeExtraction.h"
#include "WholeFileWriter.h"

namespace brisvane {
namespace {

// A stored PNG that must be decoded and encoded again: the slow part of a picture, which needs
// nothing of the source file any more and so can run beside the main loop.
struct PngJob {
    std::vector<uint8_t> stored;
    int fitSide = 0; // 0: written at its own size
};

// The picture's bytes, nothing to write, or (when deferring) a job that makes the bytes.
struct PreparedPng {
    std::optional<std::vector<uint8_t>> bytes;
    std::optional<PngJob> job;
};

PreparedPng PreparePng(const IconGroup& group, int side, bool deferDecoding)
{
    std::vector<std::optional<IconBlockInfo>> candidates;
    candidates.reserve(group.images.size());
    for (const GroupImage& image : group.images)
        candidates.push_back(image.block ? DescribeFullColorBlock(*image.block) : std::nullopt);
    // A block whose header reads well may still fail to decode; the next choice is taken then.
    for (;;) {
        const auto chosen = side ? ChooseImageForSide(candidates, side) : ChooseLargestImage(candidates);
        if (!chosen)
            return {};
        const ImageBlock& block = *group.images[*chosen].block;
        const IconBlockInfo& info = *candidates[*chosen];
        const bool ownSize = !side || (info.width == side && info.height == side);
        // Decoding and encoding a 256 x 256 picture again costs far more than all the rest; a PNG
        // is read out of the file once, for the copy and the decoding alike.
        std::optional<RgbaImage> image;
        if (info.isPng) {
            std::vector<uint8_t> stored = PngBytes(block);
            const ByteView bytes(stored.data(), stored.size());
            if (ownSize) {
                if (auto asStored = CriticalChunksOfRgbaPng(bytes))
                    return {std::move(asStored), std::nullopt};
            }
            if (deferDecoding)
                return {std::nullopt, PngJob{std::move(stored), ownSize ? 0 : side}};
            image = DecodePngRgba(bytes);
        } else {
            image = DecodeFullColor(block);
        }
        if (!image) {
            candidates[*chosen].reset();
            continue;
        }
        if (!ownSize)
            return {EncodePng(FitIntoSquare(*image, side)), std::nullopt};
        return {EncodePng(*image), std::nullopt};
    }
}

// Nothing when the PNG does not decode: the choice then goes on without it, from the group.
std::optional<std::vector<uint8_t>> RunPngJob(const PngJob& job)
{
    const auto image = DecodePngRgba(ByteView(job.stored.data(), job.stored.size()));
    if (!image)
        return std::nullopt;
    return EncodePng(job.fitSide ? FitIntoSquare(*image, job.fitSide) : *image);
}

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

    std::future<std::optional<std::vector<uint8_t>>> Submit(PngJob job)
    {
        PngTask task([job = std::move(job)] { return RunPngJob(job); });
        auto result = task.get_future();
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(std::move(task));
        }
        if (!thread_.joinable() && !unstartable_) {
            try {
                thread_ = std::thread([this] { Serve(); });
            } catch (const std::system_error&) {
                unstartable_ = true; // the main thread runs every job then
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
    bool unstartable_ = false;
    std::thread thread_;
};

// One group between its reading and its saving, which happen in index order.
struct PendingGroup {
    int index = 0;
    std::string path;
    std::optional<IconGroup> group;
    std::optional<std::vector<uint8_t>> bytes;
    std::future<std::optional<std::vector<uint8_t>>> decoded; // when a job makes the bytes
    std::exception_ptr failure;
};

// Groups read ahead of the one being saved; each PNG job holds a few hundred kilobytes.
constexpr size_t MaxPendingGroups = 8;

} // namespace

std::string ExportFileName(const std::string& folder, const std::string& base, int index, ExportKind kind)
{
    return folder + "/" + base + "$" + std::to_string(index) + (kind == ExportKind::Png ? ".png" : ".ico");
}

std::optional<std::vector<uint8_t>> ExportGroup(const IconGroup& group, const ExportOptions& options)
{
    if (options.kind == ExportKind::Original)
        return AssembleIconFile(group);
    return PreparePng(group, options.side, false).bytes;
}

IconSaveTally ExportGroupsOfFile(IconSource& source, const FileLocation& sourceFile, int count,
                                 const std::string& outputFolder, const std::string& baseName,
                                 const ExportOptions& options, const ExportHooks& hooks)
{
    IconSaveTally tally;
    // The source is read and files are saved on this thread only; PNGs that need decoding and
    // encoding again are made on others meanwhile. Results and hooks come in index order.
    const bool png = options.kind == ExportKind::Png;
    std::deque<PendingGroup> pending;
    PngWorker worker; // declared after `pending`: its jobs end before their futures go
    auto save = [&](PendingGroup& p) {
        tally.lastOutputFileName = p.path;
        try {
            if (p.failure)
                std::rethrow_exception(p.failure);
            std::optional<std::vector<uint8_t>> bytes = std::move(p.bytes);
            if (p.decoded.valid()) {
                worker.WaitFor(p.decoded);
                bytes = p.decoded.get();
                if (!bytes)
                    bytes = PreparePng(*p.group, options.side, false).bytes;
            }
            if (!bytes) {
                if (hooks.nothingToWrite)
                    hooks.nothingToWrite(p.index);
                return;
            }
            WriteWholeFile(p.path, bytes->data(), bytes->size());
            ++tally.written;
            if (hooks.saved)
                hooks.saved(p.path);
        } catch (const std::exception& failure) {
            ++tally.failed;
            if (hooks.failed)
                hooks.failed(p.path, FailureMessage(failure));
        }
    };
    for (int index = 0; index < count; ++index) {
        PendingGroup& p = pending.emplace_back();
        p.index = index;
        p.path = ExportFileName(outputFolder, baseName, index, options.kind);
        try {
            p.group = source.Group(sourceFile, index);
            if (p.group && png) {
                PreparedPng prepared = PreparePng(*p.group, options.side, true);
                p.bytes = std::move(prepared.bytes);
                if (prepared.job)
                    p.decoded = worker.Submit(std::move(*prepared.job));
            } else if (p.group) {
                p.bytes = ExportGroup(*p.group, options);
            }
        } catch (const std::exception&) {
            p.failure = std::current_exception();
        }
        if (pending.size() >= MaxPendingGroups) {
            save(pending.front());
            pending.pop_front();
        }
    }
    for (; !pending.empty(); pending.pop_front())
        save(pending.front());
    return tally;
}

IconSaveTally ExportTreeFile(IconSource& source, const std::string& currentDir, const std::string& name,
                             const std::string& outputFolder, const ExportOptions& options,
                             const std::function<void(int count)>& fileStarted, const ExportHooks& hooks,
                             int folderFd)
{
    if (!ExtensionAccepted(LowerExtension(name), TreeExtractionState{}.ExtensionList))
        return {};
    const std::string path = JoinPath(currentDir, name);
    // Opened by its name in the open folder: the full path may exceed the system's limit.
    const FileLocation file = FileLocation::In(folderFd, name, path);
    const int count = source.Count(file);
    if (count <= 0)
        return {};
    if (fileStarted)
        fileStarted(count);
    return ExportGroupsOfFile(source, file, count, outputFolder, BaseNameOf(name), options, hooks);
}

} // namespace brisvane
