#include "GroupExport.h"

#include <exception>
#include <string>
#include <utility>

#include "GroupPicture.h"
#include "ImageChoice.h"
#include "PngWorker.h"
#include "containers/IconGroupFile.h"
#include "images/ImageFit.h"
#include "support/Errors.h"
#include "support/OutputNames.h"
#include "support/WholeFileWriter.h"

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

// One group between its reading and its saving, which happen in index order.
struct PendingGroup {
    int index = 0;
    std::string path;
    std::optional<IconGroup> group;
    std::optional<std::vector<uint8_t>> bytes;
    std::future<std::optional<std::vector<uint8_t>>> decoded; // when a job makes the bytes
    std::optional<std::string> unreadable; // why the source could not give the group
};

// The icon file's bound in words, for a group above it.
std::string AboveTheBound()
{
    return "group larger than " + std::to_string(MaxIconFileSize >> 20) + " MiB";
}

// Groups read ahead of the one being saved; each PNG job holds a few hundred kilobytes.
constexpr size_t MaxPendingGroups = 8;

} // namespace

std::string ExportFileName(const std::string& folder, const std::string& base, int index, ExportKind kind)
{
    // The window's icon name, with another extension for a picture.
    std::string name = IconFileName(folder, base, index);
    if (kind == ExportKind::Png)
        name.replace(name.size() - 3, 3, "png");
    return name;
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
        // Whatever fails before the write is the source's, reported under its icon; only the
        // write itself is the output's failed save.
        std::optional<std::vector<uint8_t>> bytes = std::move(p.bytes);
        try {
            if (p.decoded.valid()) {
                worker.WaitFor(p.decoded);
                bytes = p.decoded.get();
                if (!bytes)
                    bytes = GroupPicture(*p.group, rule);
            }
        } catch (const std::exception& failure) {
            p.unreadable = FailureMessage(failure);
        }
        if (p.unreadable) {
            if (hooks.unreadable)
                hooks.unreadable(p.index, *p.unreadable);
            return;
        }
        if (!bytes) {
            if (hooks.nothingToWrite)
                hooks.nothingToWrite(p.index);
            return;
        }
        try {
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
            if (p.group && !png && IconFileSize(*p.group) > MaxIconFileSize) {
                p.unreadable = AboveTheBound();
            } else if (p.group && png) {
                PreparedPicture prepared = PreparePicture(*p.group, rule, true);
                p.bytes = std::move(prepared.bytes);
                if (prepared.job)
                    p.decoded = worker.Submit(std::move(*prepared.job));
            } else if (p.group) {
                p.bytes = ExportGroup(*p.group, options);
            }
        } catch (const std::exception& failure) {
            p.unreadable = FailureMessage(failure);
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

} // namespace brisvane
