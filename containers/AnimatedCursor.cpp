#include "AnimatedCursor.h"

#include <algorithm>

#include "ByteSourceSlice.h"

namespace brisvane {
namespace {

// A chunk's four-character id as the little-endian word it is read as.
constexpr uint32_t FourCc(const char (&id)[5])
{
    return static_cast<uint32_t>(static_cast<uint8_t>(id[0])) | static_cast<uint32_t>(static_cast<uint8_t>(id[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(id[2])) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(id[3])) << 24;
}

namespace RiffChunk {
constexpr uint64_t Id = 0;
constexpr uint64_t Size = 4; // of the data, without the pad byte that keeps chunks at even offsets
constexpr uint64_t Data = 8;
constexpr uint64_t FormType = 0; // a RIFF or LIST chunk's data starts with its type
constexpr uint64_t FormTypeSize = 4;
} // namespace RiffChunk

constexpr uint32_t Riff = FourCc("RIFF");
constexpr uint32_t Acon = FourCc("ACON");
constexpr uint32_t List = FourCc("LIST");
constexpr uint32_t Fram = FourCc("fram");
constexpr uint32_t Anih = FourCc("anih");
constexpr uint32_t Rate = FourCc("rate");
constexpr uint32_t Seq = FourCc("seq ");
constexpr uint32_t Icon = FourCc("icon");

namespace AniHeaderField { // ANIHEADER, after its cbSize
constexpr uint64_t Frames = 4;
constexpr uint64_t Steps = 8;
constexpr uint64_t Width = 12;
constexpr uint64_t Height = 16;
constexpr uint64_t BitCount = 20;
constexpr uint64_t Planes = 24;
constexpr uint64_t DisplayRate = 28;
constexpr uint64_t Flags = 32;
constexpr uint64_t Size = 36;
} // namespace AniHeaderField

// The chunks of [begin, end) in order, one at a time. A chunk running past `end` ends the walk,
// except that a list is first given as far as `end` (a file cut short keeps the frames before
// the cut); every chunk moves the walk on by at least its 8-byte head.
class ChunkWalk {
public:
    ChunkWalk(const ByteSource& file, uint64_t begin, uint64_t end) : file_(file), at_(begin), end_(end) {}

    // The next chunk's id and data; false at the end.
    bool Next(uint32_t& id, FileSpan& data)
    {
        if (at_ > end_ || end_ - at_ < RiffChunk::Data)
            return false;
        uint8_t head[RiffChunk::Data];
        if (!file_.Read(at_, sizeof head, head))
            throw EReadError();
        const ByteView view(head, sizeof head);
        id = view.U32(RiffChunk::Id);
        const uint32_t size = view.U32(RiffChunk::Size);
        const uint64_t start = at_ + RiffChunk::Data;
        if (size > end_ - start) {
            at_ = end_; // nothing after it
            data = FileSpan{start, end_ - start};
            return id == List;
        }
        data = FileSpan{start, size};
        at_ = start + size + (size & 1);
        return true;
    }

private:
    const ByteSource& file_;
    uint64_t at_;
    uint64_t end_;
};

// The `icon` chunks of a fram list, in order: the frames, at most `limit` of them (the header's
// count). Lists inside the list are passed over, not entered.
class FrameWalk {
public:
    FrameWalk(const ByteSource& file, const std::optional<FileSpan>& list, uint32_t limit)
        : chunks_(file, list ? list->offset + RiffChunk::FormTypeSize : 0, list ? list->offset + list->length : 0),
          limit_(limit)
    {
    }

    bool Next(FileSpan& frame)
    {
        uint32_t id = 0;
        while (taken_ < limit_ && chunks_.Next(id, frame))
            if (id == Icon) {
                ++taken_;
                return true;
            }
        return false;
    }

private:
    ChunkWalk chunks_;
    uint32_t limit_;
    uint32_t taken_ = 0;
};

AniHeader ReadHeader(const ByteSource& file, uint64_t at)
{
    const std::vector<uint8_t> bytes = file.Bytes(at, AniHeaderField::Size);
    const ByteView view(bytes);
    AniHeader header;
    header.frames = view.U32(AniHeaderField::Frames);
    header.steps = view.U32(AniHeaderField::Steps);
    header.width = view.U32(AniHeaderField::Width);
    header.height = view.U32(AniHeaderField::Height);
    header.bitCount = view.U32(AniHeaderField::BitCount);
    header.planes = view.U32(AniHeaderField::Planes);
    header.displayRate = view.U32(AniHeaderField::DisplayRate);
    header.flags = view.U32(AniHeaderField::Flags);
    return header;
}

// Up to `count` words of a table chunk, as many as it holds.
std::vector<uint32_t> ReadTable(const ByteSource& file, const FileSpan& table, uint32_t count)
{
    const uint64_t words = std::min<uint64_t>(count, table.length / 4);
    const std::vector<uint8_t> bytes = file.Bytes(table.offset, static_cast<size_t>(words * 4));
    const ByteView view(bytes);
    std::vector<uint32_t> values(static_cast<size_t>(words));
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = view.U32(4 * i);
    return values;
}

std::optional<CursorGroup> ReadFrame(const std::shared_ptr<const ByteSource>& file, const FileSpan& span)
{
    try {
        return ReadIconOrCursorFile(std::make_shared<ByteSourceSlice>(file, span.offset, span.length));
    } catch (const EReadError&) {
        return std::nullopt; // a directory cut short by its chunk
    }
}

// The top-level chunks a reading starts from: the first of each kind.
struct Form {
    FileSpan header;
    std::optional<FileSpan> rate, seq, frames;
};

// Nothing unless the source starts with a RIFF ACON form holding a whole `anih` chunk.
std::optional<Form> ReadForm(const ByteSource& file)
{
    constexpr uint64_t formStart = RiffChunk::Data + RiffChunk::FormTypeSize;
    if (!file.Has(0, formStart) || file.U32(RiffChunk::Id) != Riff ||
        file.U32(RiffChunk::Data + RiffChunk::FormType) != Acon)
        return std::nullopt;
    // A size of 0 (as some skins' cursors state) or past the end of the source: its chunks go
    // on to the end of the source.
    const uint32_t declared = file.U32(RiffChunk::Size);
    const uint64_t declaredEnd = RiffChunk::Data + uint64_t{declared};
    const uint64_t end = declared == 0 ? file.Size() : std::min(std::max(declaredEnd, formStart), file.Size());

    std::optional<FileSpan> header;
    Form form;
    ChunkWalk chunks(file, formStart, end);
    uint32_t id = 0;
    for (FileSpan data; chunks.Next(id, data);) {
        if (id == Anih && !header)
            header = data;
        else if (id == Rate && !form.rate)
            form.rate = data;
        else if (id == Seq && !form.seq)
            form.seq = data;
        else if (id == List && !form.frames && data.length >= RiffChunk::FormTypeSize &&
                 file.U32(data.offset + RiffChunk::FormType) == Fram)
            form.frames = data;
    }
    if (!header || header->length < AniHeaderField::Size)
        return std::nullopt;
    form.header = *header;
    return form;
}

// How many frames the form holds: its `icon` chunks, at most the header's count.
uint32_t CountFrames(const ByteSource& file, const Form& form, uint32_t declared)
{
    FrameWalk frames(file, form.frames, declared);
    uint32_t count = 0;
    for (FileSpan frame; frames.Next(frame);)
        ++count;
    return count;
}

} // namespace

std::optional<AnimatedCursor> ReadAnimatedCursor(const std::shared_ptr<const ByteSource>& file)
{
    const auto form = ReadForm(*file);
    if (!form)
        return std::nullopt;
    AnimatedCursor cursor;
    cursor.header = ReadHeader(*file, form->header.offset);

    // Counted before anything is kept: a flood of frames or steps is refused whole.
    const uint32_t frameCount = CountFrames(*file, *form, cursor.header.frames);
    if (frameCount > MaxAnimationFrames) {
        cursor.refusedFrames = frameCount;
        return cursor;
    }
    const uint64_t stepCount = form->seq ? std::min<uint64_t>(cursor.header.steps, form->seq->length / 4)
                                         : std::min(cursor.header.steps, frameCount);
    if (stepCount > MaxAnimationSteps) {
        cursor.refusedSteps = static_cast<uint32_t>(stepCount);
        return cursor;
    }

    cursor.frames.reserve(frameCount);
    FrameWalk frames(*file, form->frames, cursor.header.frames);
    for (FileSpan data; frames.Next(data);) {
        AniFrame frame{data, std::nullopt};
        if (cursor.header.flags & AniHeader::IconFrames)
            frame.images = ReadFrame(file, data);
        if (!frame.images)
            ++cursor.skippedFrames;
        cursor.frames.push_back(std::move(frame));
    }

    std::vector<uint32_t> steps;
    if (form->seq) {
        steps = ReadTable(*file, *form->seq, cursor.header.steps);
    } else {
        steps.resize(std::min<uint64_t>(cursor.header.steps, cursor.frames.size()));
        for (size_t i = 0; i < steps.size(); ++i)
            steps[i] = static_cast<uint32_t>(i);
    }
    const std::vector<uint32_t> rates =
        form->rate ? ReadTable(*file, *form->rate, static_cast<uint32_t>(steps.size())) : std::vector<uint32_t>{};
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i] >= cursor.frames.size()) {
            ++cursor.droppedSteps;
            continue;
        }
        cursor.sequence.push_back(steps[i]);
        cursor.rates.push_back(i < rates.size() ? rates[i] : cursor.header.displayRate);
    }
    return cursor;
}

std::string AnimationRefusal(const AnimatedCursor& animation)
{
    if (animation.refusedFrames)
        return "animation of " + std::to_string(animation.refusedFrames) + " frames, above the limit of " +
               std::to_string(MaxAnimationFrames);
    if (animation.refusedSteps)
        return "animation of " + std::to_string(animation.refusedSteps) + " steps, above the limit of " +
               std::to_string(MaxAnimationSteps);
    return {};
}

bool IsAnimatedCursor(const ByteSource& file)
{
    return ReadForm(file).has_value();
}

std::optional<CursorGroup> ReadFirstShownFrame(const std::shared_ptr<const ByteSource>& file)
{
    const auto form = ReadForm(*file);
    if (!form)
        return std::nullopt;
    const AniHeader header = ReadHeader(*file, form->header.offset);
    if (!(header.flags & AniHeader::IconFrames))
        return std::nullopt; // raw bitmap frames, none of which is read
    // The first step naming a frame the form holds; the frames are counted only as far as the
    // steps ask, and every step is looked at once.
    uint32_t shown = 0;
    if (form->seq) {
        const uint64_t steps = std::min<uint64_t>(header.steps, form->seq->length / 4);
        FrameWalk frames(*file, form->frames, header.frames);
        uint64_t held = 0;
        bool allCounted = false;
        for (uint64_t step = 0; step < steps; ++step) {
            const uint32_t frame = file->U32(form->seq->offset + 4 * step);
            for (FileSpan skipped; !allCounted && held <= frame;) {
                if (frames.Next(skipped))
                    ++held;
                else
                    allCounted = true;
            }
            if (frame < held) {
                shown = frame;
                break;
            }
        }
    }
    FrameWalk frames(*file, form->frames, header.frames);
    FileSpan frame{};
    for (uint64_t i = 0; i <= shown; ++i)
        if (!frames.Next(frame))
            return std::nullopt;
    return ReadFrame(file, frame);
}

} // namespace brisvane
