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

// Calls visit(id, data) for each chunk in [begin, end), in order. A chunk running past `end`
// ends the walk, except that a list is first visited as far as `end` (a file cut short keeps
// the frames before the cut); every chunk moves the walk on by at least its 8-byte head.
template <typename Visit>
void WalkChunks(const ByteSource& file, uint64_t begin, uint64_t end, Visit visit)
{
    uint64_t at = begin;
    while (at <= end && end - at >= RiffChunk::Data) {
        const uint32_t id = file.U32(at + RiffChunk::Id);
        const uint32_t size = file.U32(at + RiffChunk::Size);
        const uint64_t data = at + RiffChunk::Data;
        if (size > end - data) {
            if (id == List)
                visit(id, FileSpan{data, end - data});
            return;
        }
        visit(id, FileSpan{data, size});
        at = data + size + (size & 1);
    }
}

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

} // namespace

std::optional<AnimatedCursor> ReadAnimatedCursor(const std::shared_ptr<const ByteSource>& file)
{
    constexpr uint64_t formStart = RiffChunk::Data + RiffChunk::FormTypeSize;
    if (!file->Has(0, formStart) || file->U32(RiffChunk::Id) != Riff ||
        file->U32(RiffChunk::Data + RiffChunk::FormType) != Acon)
        return std::nullopt;
    // A size of 0 (as some skins' cursors state) or past the end of the source: its chunks go
    // on to the end of the source.
    const uint32_t declared = file->U32(RiffChunk::Size);
    const uint64_t declaredEnd = RiffChunk::Data + uint64_t{declared};
    const uint64_t end = declared == 0 ? file->Size() : std::min(std::max(declaredEnd, formStart), file->Size());

    // The first chunk of each kind counts; the tables are read once the header is known.
    std::optional<FileSpan> header, rate, seq, frames;
    WalkChunks(*file, formStart, end, [&](uint32_t id, const FileSpan& data) {
        if (id == Anih && !header)
            header = data;
        else if (id == Rate && !rate)
            rate = data;
        else if (id == Seq && !seq)
            seq = data;
        else if (id == List && !frames && data.length >= RiffChunk::FormTypeSize &&
                 file->U32(data.offset + RiffChunk::FormType) == Fram)
            frames = data;
    });
    if (!header || header->length < AniHeaderField::Size)
        return std::nullopt;

    AnimatedCursor cursor;
    cursor.header = ReadHeader(*file, header->offset);
    if (frames) {
        const uint64_t listEnd = frames->offset + frames->length;
        WalkChunks(*file, frames->offset + RiffChunk::FormTypeSize, listEnd, [&](uint32_t id, const FileSpan& data) {
            if (id != Icon || cursor.frames.size() >= cursor.header.frames)
                return;
            AniFrame frame{data, std::nullopt};
            if (cursor.header.flags & AniHeader::IconFrames)
                frame.images = ReadFrame(file, data);
            if (!frame.images)
                ++cursor.skippedFrames;
            cursor.frames.push_back(std::move(frame));
        });
    }

    std::vector<uint32_t> steps;
    if (seq) {
        steps = ReadTable(*file, *seq, cursor.header.steps);
    } else {
        steps.resize(std::min<uint64_t>(cursor.header.steps, cursor.frames.size()));
        for (size_t i = 0; i < steps.size(); ++i)
            steps[i] = static_cast<uint32_t>(i);
    }
    const std::vector<uint32_t> rates =
        rate ? ReadTable(*file, *rate, static_cast<uint32_t>(steps.size())) : std::vector<uint32_t>{};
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

} // namespace brisvane
