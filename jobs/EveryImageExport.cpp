/*
 * Writes each image of the chosen groups as a PNG of its own. ExportEveryImage reads groups in the
 * order given and hands each to EveryImageWriter, which turns every entry into a Pending: a path
 * with a picture made on the worker or bytes made here, or a report alone. Queue keeps at most
 * MaxPendingImages of them and saves the oldest first, so reports and files come out in the order
 * they were queued. Save waits for the picture, checks it against the byte bound and writes it;
 * once the bound is passed, ended_ silences every later Save and stops the reading.
 */
#include "EveryImageExport.h"

#include <exception>

#include "GroupPicture.h"
#include "images/FullColorDecoder.h"
#include "images/PngWriter.h"
#include "images/StoredPng.h"
#include "support/Errors.h"
#include "support/OutputNames.h"

namespace brisvane {
namespace {

// The picture rule that takes the one entry asked for, at its own size.
PictureRule EntryRule(size_t place)
{
    // Takes entry `place` alone, and only when it lies within the group and was described;
    // otherwise nothing is chosen. No fit is set, since the entry is always kept at its own size.
    PictureRule rule;
    rule.choose = [place](const std::vector<std::optional<IconBlockInfo>>& images) -> std::optional<size_t> {
        if (place < images.size() && images[place])
            return place;
        return std::nullopt;
    };
    rule.atOwnSize = [](const IconBlockInfo&) { return true; };
    return rule;
}

// Pictures being made while this many wait to be saved; each holds at most a few megabytes.
constexpr size_t MaxPendingImages = 16;

// The text spells the bound out in numbers; it does not follow ExportSizeFactor or
// ExportSizeAllowance by itself.
const char OverBudget[] = "not written, nor any image after it: the exports of one file stop at 16 times its size "
                          "plus 1 MiB";

} // namespace

std::string ImageSetName(const std::string& folder, const std::string& base, int index)
{
    std::string name = IconFileName(folder, base, index);
    // Cutting the four characters of the ".ico" ending turns "app$2.ico" into "app$2", after the
    // folder.
    name.resize(name.size() - 4); // ".ico"
    return name;
}

std::string ImageFileName(const std::string& folder, const std::string& base, int index, size_t place, int width,
                          int height, int bits)
{
    // The place counts from 1 in the name: base "app", group 2, first entry, 48x48 at 32 bits
    // gives "app$2_1_48x48x32.png".
    return ImageSetName(folder, base, index) + "_" + std::to_string(place + 1) + "_" + std::to_string(width) + "x" + std::to_string(height) + "x" +
           std::to_string(bits) + ".png";
}

int StoredBits(const ImageBlock& block, const IconBlockInfo& info)
{
    // A bitmap, or a PNG too short to hold the head, keeps its described bit count; otherwise only
    // the head is read and its stored bits win, falling back to the bit count when they cannot be
    // told.
    if (!info.isPng || block.size < StoredPngHeadSize)
        return info.bitCount;
    const std::vector<uint8_t> head = block.Bytes(0, StoredPngHeadSize);
    return StoredPngPixelBits(ByteView(head.data(), head.size())).value_or(info.bitCount);
}

EveryImageWriter::EveryImageWriter(uint64_t sourceSize, const std::string& outputFolder, const std::string& baseName,
                                   const ExportHooks& hooks, std::optional<FileIdentity> input)
    : outputFolder_(outputFolder), baseName_(baseName), hooks_(hooks), input_(std::move(input)),
      limit_(ExportSizeFactor * sourceSize + ExportSizeAllowance)
{
}

void EveryImageWriter::Group(const IconGroup& group, int index)
{
    // A group with any refused entry yields one report for the whole group and no image; the
    // reason is worked out now so the closure does not need the group later.
    if (group.refusedCount) {
        const std::string reason = GroupRefusal(group);
        Queue({index, {}, {}, {}, {}, [this, index, reason] {
                   if (hooks_.refused)
                       hooks_.refused(index, reason);
                   else if (hooks_.nothingToWrite)
                       hooks_.nothingToWrite(index);
               }});
        return;
    }
    // An empty group is reported as nothing to write rather than passing silently.
    if (group.images.empty())
        Missing(index);
    // ended_ is checked each turn because queuing one image can save an older one and pass the
    // bound.
    for (size_t place = 0; place < group.images.size() && !ended_; ++place)
        Image(group, index, place);
}

void EveryImageWriter::Unreadable(int index, const std::string& message)
{
    // Queued rather than called, so the message keeps its place among the files of earlier
    // entries.
    Queue({index, {}, {}, {}, {}, [this, index, message] {
               if (hooks_.unreadable)
                   hooks_.unreadable(index, message);
           }});
}

void EveryImageWriter::Missing(int index)
{
    Queue({index, {}, {}, {}, {}, [this, index] {
               if (hooks_.nothingToWrite)
                   hooks_.nothingToWrite(index);
           }});
}

void EveryImageWriter::Image(const IconGroup& group, int index, size_t place)
{
    Pending pending;
    pending.index = index;
    // This "image N: " prefix, counted from 1, starts every message about the entry.
    pending.place = "image " + std::to_string(place + 1) + ": ";
    try {
        const auto info = DescribeImage(group, group.images[place]);
        if (!info) {
            Unreadable(index, pending.place + "no readable image");
            return;
        }
        pending.path = ImageFileName(outputFolder_, baseName_, index, place, info->width, info->height,
                                     StoredBits(*group.images[place].block, *info));
        pending.picture = Make(group, place, *info, pending.bytes);
    } catch (const std::exception& failure) {
        Unreadable(index, pending.place + FailureReport(failure));
        return;
    }
    Queue(std::move(pending));
}

// The block's bytes are read here; decoding and encoding them is the slow part, made beside.
EveryImageWriter::Picture EveryImageWriter::Make(const IconGroup& group, size_t place, const IconBlockInfo& info,
                                                 std::optional<std::vector<uint8_t>>& now)
{
    // `now` is the pending entry's bytes: filled when the picture is made on this thread, left
    // empty when a job is returned.
    const ImageBlock& block = *group.images[place].block;
    if (info.isPng) {
        // Deferred, PreparePicture either gives a job for the worker or finished bytes.
        PreparedPicture prepared = PreparePicture(group, EntryRule(place), true);
        if (prepared.job)
            return worker_.Submit(std::move(*prepared.job));
        now = std::move(prepared.bytes);
        return {};
    }
    // A block whose read size differs from its stored size is made here through GroupPicture, not
    // by the copy below.
    if (block.size != block.StoredSize()) {
        // Read past its stored bytes as zeros, or short of what it states: as the block reads it.
        now = GroupPicture(group, EntryRule(place));
        return {};
    }
    // The stored bytes are copied into shared ownership so the job can read them after the group
    // is gone; a decode that fails yields nothing, reported later as "does not decode".
    auto bytes = std::make_shared<std::vector<uint8_t>>(block.Bytes(0, block.StoredSize()));
    return worker_.Submit(PngTask([bytes]() -> std::optional<std::vector<uint8_t>> {
        const auto image = DecodeFullColor(ImageBlock::Whole(ByteView(bytes->data(), bytes->size())));
        if (!image)
            return std::nullopt;
        return EncodePng(*image);
    }));
}

void EveryImageWriter::Queue(Pending pending)
{
    pending_.push_back(std::move(pending));
    // A seventeenth entry pushes the oldest out to be saved, so at most 16 pictures are ever
    // waiting.
    while (pending_.size() > MaxPendingImages) {
        Save(pending_.front());
        pending_.pop_front();
    }
}

void EveryImageWriter::Save(Pending& pending)
{
    // After the bound is passed nothing more is written or reported, not even queued reports.
    if (ended_)
        return;
    if (pending.report) {
        pending.report();
        return;
    }
    // Set before the outcome is known, so it names the last file tried, written or not.
    tally_.lastOutputFileName = pending.path;
    try {
        if (pending.picture.valid()) {
            // Waits on the worker first, then takes the result; an exception thrown inside the job
            // arrives here through get.
            worker_.WaitFor(pending.picture);
            pending.bytes = pending.picture.get();
        }
    } catch (const std::exception& failure) {
        if (hooks_.unreadable)
            hooks_.unreadable(pending.index, pending.place + FailureReport(failure));
        return;
    }
    if (!pending.bytes) {
        if (hooks_.unreadable)
            hooks_.unreadable(pending.index, pending.place + "does not decode");
        return;
    }
    // Example: with a limit of 1,000,000 and 990,000 spent, a 20,000-byte image makes 1,010,000
    // and ends the export; that image is the one refused.
    if (spent_ + pending.bytes->size() > limit_) {
        ended_ = true;
        if (hooks_.refused)
            hooks_.refused(pending.index, pending.place + OverBudget);
        else if (hooks_.nothingToWrite)
            hooks_.nothingToWrite(pending.index);
        return;
    }
    // SaveExportFile adds to spent_ only when the write succeeds, and the set name goes to
    // savedInSet when that hook is given.
    SaveExportFile(pending.path, *pending.bytes, spent_, tally_, hooks_, input_,
                   ImageSetName(outputFolder_, baseName_, pending.index));
}

IconSaveTally EveryImageWriter::Finish()
{
    // Drains the queue in order; after the bound, each remaining entry is dropped by Save.
    for (; !pending_.empty(); pending_.pop_front())
        Save(pending_.front());
    return tally_;
}

IconSaveTally ExportEveryImage(IconSource& source, const FileLocation& sourceFile, const std::vector<int>& indexes,
                               std::optional<uint16_t> language, const std::string& outputFolder,
                               const std::string& baseName, const ExportHooks& hooks)
{
    // The bound comes from the source file's size before any group is read.
    EveryImageWriter writer(source.FileSize(sourceFile), outputFolder, baseName, hooks, IdentityOf(sourceFile));
    for (size_t next = 0; next < indexes.size() && !writer.Ended(); ++next) {
        const int index = indexes[next];
        try {
            // A group the source cannot give at all is reported once, without an "image N: "
            // prefix.
            const auto group = source.Group(sourceFile, index, language);
            if (group)
                writer.Group(*group, index);
            else
                writer.Missing(index);
        } catch (const std::exception& failure) {
            writer.Unreadable(index, FailureReport(failure));
        }
    }
    return writer.Finish();
}

} // namespace brisvane
