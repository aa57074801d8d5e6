#include "GroupExport.h"

#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "EveryImageExport.h"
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
    rule.fit = [side](int width, int height) { return RowFit::IntoSquare(width, height, side); };
    return rule;
}

// A picture made of one block by the export's rule: made now, or by a job still running.
struct PictureSlot {
    std::future<std::optional<std::vector<uint8_t>>> job;
    std::shared_ptr<const std::vector<uint8_t>> bytes; // nothing: not made yet, or failed
    bool settled = false;
};

// One group between its reading and its saving, which happen in index order.
struct PendingGroup {
    int index = 0;
    std::string path;
    std::optional<IconGroup> group;
    std::shared_ptr<PictureSlot> picture; // a PNG export's picture
    std::optional<std::string> unreadable; // why the source could not give the group
};

// The icon file's bound in words, for a group above it.
std::string AboveTheBound()
{
    return "group larger than " + std::to_string(MaxIconFileSize >> 20) + " MiB";
}

// Groups read ahead of the one being saved; each PNG job holds a few hundred kilobytes.
constexpr size_t MaxPendingGroups = 8;
// Pictures kept for groups that choose their block again, in bytes; beyond it they are made anew.
constexpr uint64_t MaxRememberedPictures = uint64_t{64} << 20;

// Said once, of the first group that does not fit; the export ends there.
const char OverBudget[] = "not written, nor any icon after it: the exports of one file stop at 16 times its size plus 1 MiB";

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

void SaveExportFile(const std::string& path, const std::vector<uint8_t>& bytes, uint64_t& spent,
                    IconSaveTally& tally, const ExportHooks& hooks, const std::optional<FileIdentity>& input)
{
    if (WritesOver(path, input)) {
        ++tally.failed;
        if (hooks.failed)
            hooks.failed(path, OutputIsInputMessage);
        return;
    }
    try {
        WriteWholeFile(path, bytes.data(), bytes.size());
        spent += bytes.size();
        ++tally.written;
        if (hooks.saved)
            hooks.saved(path);
    } catch (const std::exception& failure) {
        ++tally.failed;
        if (hooks.failed)
            hooks.failed(path, FailureReport(failure));
    }
}

IconSaveTally ExportGroupsOfFile(IconSource& source, const FileLocation& sourceFile, int count,
                                 const std::string& outputFolder, const std::string& baseName,
                                 const ExportOptions& options, const ExportHooks& hooks)
{
    std::vector<int> indexes(static_cast<size_t>(std::max(count, 0)));
    for (int index = 0; index < count; ++index)
        indexes[static_cast<size_t>(index)] = index;
    return ExportChosenGroups(source, sourceFile, indexes, std::nullopt, outputFolder, baseName, options, hooks);
}

IconSaveTally ExportChosenGroups(IconSource& source, const FileLocation& sourceFile, const std::vector<int>& indexes,
                                 std::optional<uint16_t> language, const std::string& outputFolder,
                                 const std::string& baseName, const ExportOptions& options, const ExportHooks& hooks)
{
    if (options.allImages)
        return ExportEveryImage(source, sourceFile, indexes, language, outputFolder, baseName, hooks);
    IconSaveTally tally;
    // The source is read and files are saved on this thread only; PNGs that need decoding and
    // encoding again are made on others meanwhile. Results and hooks come in index order.
    const bool png = options.kind == ExportKind::Png;
    const PictureRule rule = ExportRule(options.side);
    const uint64_t budget = ExportSizeFactor * source.FileSize(sourceFile) + ExportSizeAllowance;
    const auto input = IdentityOf(sourceFile);
    uint64_t spent = 0;
    bool spentAll = false;
    std::map<BlockKey, std::shared_ptr<PictureSlot>> pictures; // by the block each was made of
    uint64_t remembered = 0;
    std::deque<PendingGroup> pending;
    PngWorker worker; // declared after `pending` and `pictures`: its jobs end before their futures go

    auto settle = [&](PictureSlot& slot) {
        if (slot.settled)
            return;
        worker.WaitFor(slot.job);
        if (auto made = slot.job.get())
            slot.bytes = std::make_shared<const std::vector<uint8_t>>(std::move(*made));
        slot.settled = true;
    };
    auto earlier = [&](const BlockKey& key) {
        const auto known = pictures.find(key);
        if (known == pictures.end())
            return EarlierPicture::None;
        settle(*known->second);
        return known->second->bytes ? EarlierPicture::Made : EarlierPicture::Failed;
    };
    auto remember = [&](const BlockKey& key, std::shared_ptr<PictureSlot> slot) {
        const uint64_t size = slot->bytes ? slot->bytes->size() : 0;
        if (remembered + size <= MaxRememberedPictures) {
            remembered += size;
            pictures[key] = std::move(slot);
        }
    };
    auto failedBlocks = [&](const std::vector<BlockKey>& failed) {
        for (const BlockKey& key : failed) {
            auto slot = std::make_shared<PictureSlot>();
            slot->settled = true;
            remember(key, std::move(slot));
        }
    };
    // Made now, from a job, or as before: the slot holding the group's picture.
    auto prepare = [&](const IconGroup& group, bool defer) -> std::shared_ptr<PictureSlot> {
        PreparedPicture prepared = PreparePicture(group, rule, defer, earlier);
        failedBlocks(prepared.failed);
        if (!prepared.from)
            return nullptr;
        if (prepared.reused)
            return pictures.at(*prepared.from);
        auto slot = std::make_shared<PictureSlot>();
        if (prepared.job) {
            slot->job = worker.Submit(std::move(*prepared.job));
        } else {
            slot->bytes = std::make_shared<const std::vector<uint8_t>>(std::move(*prepared.bytes));
            slot->settled = true;
        }
        remember(*prepared.from, slot);
        return slot;
    };
    auto refuse = [&](int index, const std::string& reason) {
        if (hooks.refused)
            hooks.refused(index, reason);
        else if (hooks.nothingToWrite)
            hooks.nothingToWrite(index);
    };

    auto overBudget = [&](int index) {
        refuse(index, OverBudget);
        spentAll = true;
    };
    auto save = [&](PendingGroup& p) {
        if (spentAll)
            return;
        tally.lastOutputFileName = p.path;
        // Whatever fails before the write is the source's, reported under its icon; only the
        // write itself is the output's failed save.
        std::shared_ptr<const std::vector<uint8_t>> bytes;
        try {
            if (p.group && p.group->refusedCount) {
                refuse(p.index, GroupRefusal(*p.group));
                return;
            }
            if (!p.unreadable && p.picture) {
                settle(*p.picture);
                bytes = p.picture->bytes;
                if (!bytes) {
                    // The stored PNG did not decode: the choice goes on without it.
                    if (auto again = prepare(*p.group, false))
                        bytes = again->bytes;
                }
            } else if (!p.unreadable && p.group && !png) {
                // Sized before a byte is read, so a refused group costs nothing.
                const uint64_t size = IconFileSize(*p.group);
                if (size > MaxIconFileSize) {
                    p.unreadable = AboveTheBound();
                } else if (size > 0 && spent + size > budget) {
                    overBudget(p.index);
                    return;
                } else if (auto assembled = AssembleIconFile(*p.group)) {
                    bytes = std::make_shared<const std::vector<uint8_t>>(std::move(*assembled));
                }
            }
        } catch (const std::exception& failure) {
            p.unreadable = FailureReport(failure);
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
        if (spent + bytes->size() > budget) {
            overBudget(p.index);
            return;
        }
        SaveExportFile(p.path, *bytes, spent, tally, hooks, input);
    };
    for (size_t next = 0; next < indexes.size() && !spentAll; ++next) {
        const int index = indexes[next];
        PendingGroup& p = pending.emplace_back();
        p.index = index;
        p.path = ExportFileName(outputFolder, baseName, index, options.kind);
        try {
            p.group = source.Group(sourceFile, index, language);
            if (p.group && png && !p.group->refusedCount)
                p.picture = prepare(*p.group, true);
        } catch (const std::exception& failure) {
            p.unreadable = FailureReport(failure);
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
