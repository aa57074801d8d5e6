#include "GroupExport.h"

#include <algorithm>
#include <deque>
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
const char OverBudgetReason[] = "not written, nor any icon after it: the exports of one file stop at 16 times its size plus 1 MiB";

// One file's export of its chosen groups, as a picture each or as an icon file each. The source
// is read and files are saved on this thread only; PNGs that need decoding and encoding again are
// made on others meanwhile. Results and hooks come in index order.
class GroupExporter {
public:
    GroupExporter(IconSource& source, const FileLocation& sourceFile, std::optional<uint16_t> language,
                  const std::string& outputFolder, const std::string& baseName, const ExportOptions& options,
                  const ExportHooks& hooks);
    IconSaveTally Run(const std::vector<int>& indexes);

private:
    void Read(int index);
    void Save(PendingGroup& p);
    // The bytes of the group's file into `bytes` (none: nothing to write); false when the group
    // was refused here and is done with.
    bool MakeFile(PendingGroup& p, std::shared_ptr<const std::vector<uint8_t>>& bytes);
    std::shared_ptr<const std::vector<uint8_t>> PictureOf(PendingGroup& p);
    bool AssembleIcon(PendingGroup& p, std::shared_ptr<const std::vector<uint8_t>>& bytes);

    // Made now, from a job, or as before: the slot holding the group's picture.
    std::shared_ptr<PictureSlot> Prepare(const IconGroup& group, bool defer);
    void Settle(PictureSlot& slot);
    EarlierPicture Earlier(const BlockKey& key);
    void Remember(const BlockKey& key, std::shared_ptr<PictureSlot> slot);
    void Refuse(int index, const std::string& reason);
    void OverBudget(int index);

    IconSource& source_;
    const FileLocation& sourceFile_;
    std::optional<uint16_t> language_;
    const std::string& outputFolder_;
    const std::string& baseName_;
    ExportKind kind_;
    const ExportHooks& hooks_;
    const PictureRule rule_;
    const uint64_t budget_;
    const std::optional<FileIdentity> input_;
    uint64_t spent_ = 0;
    bool spentAll_ = false;
    IconSaveTally tally_;
    std::map<BlockKey, std::shared_ptr<PictureSlot>> pictures_; // by the block each was made of
    uint64_t remembered_ = 0;
    std::deque<PendingGroup> pending_;
    PngWorker worker_; // declared after pending_ and pictures_: its jobs end before their futures go
};

GroupExporter::GroupExporter(IconSource& source, const FileLocation& sourceFile, std::optional<uint16_t> language,
                             const std::string& outputFolder, const std::string& baseName,
                             const ExportOptions& options, const ExportHooks& hooks)
    : source_(source), sourceFile_(sourceFile), language_(language), outputFolder_(outputFolder),
      baseName_(baseName), kind_(options.kind), hooks_(hooks), rule_(ExportRule(options.side)),
      budget_(ExportSizeFactor * source.FileSize(sourceFile) + ExportSizeAllowance), input_(IdentityOf(sourceFile))
{
}

IconSaveTally GroupExporter::Run(const std::vector<int>& indexes)
{
    for (size_t next = 0; next < indexes.size() && !spentAll_; ++next) {
        Read(indexes[next]);
        if (pending_.size() >= MaxPendingGroups) {
            Save(pending_.front());
            pending_.pop_front();
        }
    }
    for (; !pending_.empty(); pending_.pop_front())
        Save(pending_.front());
    return tally_;
}

// The group read ahead of its saving, and its picture begun.
void GroupExporter::Read(int index)
{
    PendingGroup& p = pending_.emplace_back();
    p.index = index;
    p.path = ExportFileName(outputFolder_, baseName_, index, kind_);
    try {
        p.group = source_.Group(sourceFile_, index, language_);
        if (p.group && kind_ == ExportKind::Png && !p.group->refusedCount)
            p.picture = Prepare(*p.group, true);
    } catch (const std::exception& failure) {
        p.unreadable = FailureReport(failure);
    }
}

void GroupExporter::Save(PendingGroup& p)
{
    if (spentAll_)
        return;
    tally_.lastOutputFileName = p.path;
    // Whatever fails before the write is the source's, reported under its icon; only the write
    // itself is the output's failed save.
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    try {
        if (!MakeFile(p, bytes))
            return;
    } catch (const std::exception& failure) {
        p.unreadable = FailureReport(failure);
    }
    if (p.unreadable) {
        if (hooks_.unreadable)
            hooks_.unreadable(p.index, *p.unreadable);
        return;
    }
    if (!bytes) {
        if (hooks_.nothingToWrite)
            hooks_.nothingToWrite(p.index);
        return;
    }
    if (spent_ + bytes->size() > budget_) {
        OverBudget(p.index);
        return;
    }
    SaveExportFile(p.path, *bytes, spent_, tally_, hooks_, input_);
}

bool GroupExporter::MakeFile(PendingGroup& p, std::shared_ptr<const std::vector<uint8_t>>& bytes)
{
    if (p.group && p.group->refusedCount) {
        Refuse(p.index, GroupRefusal(*p.group));
        return false;
    }
    if (p.unreadable)
        return true;
    if (p.picture) {
        bytes = PictureOf(p);
        return true;
    }
    if (p.group && kind_ != ExportKind::Png)
        return AssembleIcon(p, bytes);
    return true;
}

std::shared_ptr<const std::vector<uint8_t>> GroupExporter::PictureOf(PendingGroup& p)
{
    Settle(*p.picture);
    if (p.picture->bytes)
        return p.picture->bytes;
    // The stored PNG did not decode: the choice goes on without it.
    if (auto again = Prepare(*p.group, false))
        return again->bytes;
    return nullptr;
}

// Sized before a byte is read, so a refused group costs nothing.
bool GroupExporter::AssembleIcon(PendingGroup& p, std::shared_ptr<const std::vector<uint8_t>>& bytes)
{
    const uint64_t size = IconFileSize(*p.group);
    if (size > MaxIconFileSize) {
        p.unreadable = AboveTheBound();
    } else if (size > 0 && spent_ + size > budget_) {
        OverBudget(p.index);
        return false;
    } else if (auto assembled = AssembleIconFile(*p.group)) {
        bytes = std::make_shared<const std::vector<uint8_t>>(std::move(*assembled));
    }
    return true;
}

std::shared_ptr<PictureSlot> GroupExporter::Prepare(const IconGroup& group, bool defer)
{
    PreparedPicture prepared =
        PreparePicture(group, rule_, defer, [this](const BlockKey& key) { return Earlier(key); });
    for (const BlockKey& key : prepared.failed) {
        auto failed = std::make_shared<PictureSlot>();
        failed->settled = true;
        Remember(key, std::move(failed));
    }
    if (!prepared.from)
        return nullptr;
    if (prepared.reused)
        return pictures_.at(*prepared.from);
    auto slot = std::make_shared<PictureSlot>();
    if (prepared.job) {
        slot->job = worker_.Submit(std::move(*prepared.job));
    } else {
        slot->bytes = std::make_shared<const std::vector<uint8_t>>(std::move(*prepared.bytes));
        slot->settled = true;
    }
    Remember(*prepared.from, slot);
    return slot;
}

void GroupExporter::Settle(PictureSlot& slot)
{
    if (slot.settled)
        return;
    worker_.WaitFor(slot.job);
    if (auto made = slot.job.get())
        slot.bytes = std::make_shared<const std::vector<uint8_t>>(std::move(*made));
    slot.settled = true;
}

EarlierPicture GroupExporter::Earlier(const BlockKey& key)
{
    const auto known = pictures_.find(key);
    if (known == pictures_.end())
        return EarlierPicture::None;
    Settle(*known->second);
    return known->second->bytes ? EarlierPicture::Made : EarlierPicture::Failed;
}

void GroupExporter::Remember(const BlockKey& key, std::shared_ptr<PictureSlot> slot)
{
    const uint64_t size = slot->bytes ? slot->bytes->size() : 0;
    if (remembered_ + size <= MaxRememberedPictures) {
        remembered_ += size;
        pictures_[key] = std::move(slot);
    }
}

void GroupExporter::Refuse(int index, const std::string& reason)
{
    if (hooks_.refused)
        hooks_.refused(index, reason);
    else if (hooks_.nothingToWrite)
        hooks_.nothingToWrite(index);
}

void GroupExporter::OverBudget(int index)
{
    Refuse(index, OverBudgetReason);
    spentAll_ = true;
}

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
                    IconSaveTally& tally, const ExportHooks& hooks, const std::optional<FileIdentity>& input,
                    const std::string& set)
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
        if (!set.empty() && hooks.savedInSet)
            hooks.savedInSet(path, set);
        else if (hooks.saved)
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
    return GroupExporter(source, sourceFile, language, outputFolder, baseName, options, hooks).Run(indexes);
}

} // namespace brisvane
