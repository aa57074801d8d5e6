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
#include "GroupPicture.h"
#include "IconGroupFile.h"
#include "ImageFit.h"
#include "OutputNames.h"
#include "TreeExtraction.h"
#include "WholeFileWriter.h"

namespace brisvane {
namespace {

// The PNG export's rule: the largest image at its own size, or side x side from the image
// closest above it.
PictureRule ExportRule(int side)
{
    PictureRule rule;
    rule.choose = [side](const std::vector<std::optional<IconBlockInfo>>& images) {
        return side ? ChooseImageForSide(images, side) : ChooseLargestImage(images);
    };
    rule.atOwnSize = [side](const IconBlockInfo& info) { return !side || (info.width == side && info.height == side); };
    rule.fit = [side](const RgbaImage& image) { return FitIntoSquare(image, side); };
    return rule;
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

    std::future<std::optional<std::vector<uint8_t>>> Submit(PictureJob job)
    {
        PngTask task([job = std::move(job)] { return RunPictureJob(job); });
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
    return GroupPicture(group, ExportRule(options.side));
}

IconSaveTally ExportGroupsOfFile(IconSource& source, const FileLocation& sourceFile, int count,
                                 const std::string& outputFolder, const std::string& baseName,
                                 const ExportOptions& options, const ExportHooks& hooks)
{
    IconSaveTally tally;
    // The source is read and files are saved on this thread only; PNGs that need decoding and
    // encoding again are made on others meanwhile. Results and hooks come in index order.
    const bool png = options.kind == ExportKind::Png;
    const PictureRule rule = ExportRule(options.side);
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
                    bytes = GroupPicture(*p.group, rule);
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
                PreparedPicture prepared = PreparePicture(*p.group, rule, true);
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
