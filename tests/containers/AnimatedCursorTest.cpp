// Reading animated cursor files: header, frames read as icon or cursor files, steps with their
// rates, and forms that lie about their counts and sizes.
#include <gtest/gtest.h>

#include "containers/AnimatedCursor.h"
#include "support/Errors.h"
#include "tests/fixtures/FixtureBuilder.h"

namespace brisvane {
namespace {

using namespace fixtures;

std::shared_ptr<const ByteSource> Source(const Bytes& bytes)
{
    return std::make_shared<MemoryByteSource>(ByteView(bytes));
}

// Tests tell frames apart by hotspot: CurFrame(4, ...) yields a cursor whose only image has
// hotspot (4, 4).
Bytes CurFrame(uint16_t hotspot, Rgb color)
{
    CursorEntry e;
    e.block = SolidDib(32, 4, color);
    e.hotspotX = e.hotspotY = hotspot;
    e.bitCount = 4;
    return MakeCur({e});
}

Bytes IcoFrame()
{
    return MakeIco({Entry(SolidDib(16, 8, {9, 9, 9}), 1, 16, 16)});
}

TEST(AnimatedCursor, GivesHeaderFramesAndSteps)
{
    AniContents form;
    // Two cursor frames and one icon frame; the sequence shows frame 2 twice, so the header counts
    // 4 steps against 3 frames.
    form.frames = {CurFrame(3, {255, 0, 0}), CurFrame(4, {0, 255, 0}), IcoFrame()};
    form.rates = {5, 6, 7, 8};
    form.sequence = {0, 2, 1, 2};
    form.info = true;
    const Bytes bytes = MakeAni(form);
    const auto ani = ReadAnimatedCursor(Source(bytes));
    ASSERT_TRUE(ani);
    EXPECT_EQ(ani->header.frames, 3u);
    EXPECT_EQ(ani->header.steps, 4u);
    EXPECT_EQ(ani->header.displayRate, 10u);
    EXPECT_EQ(ani->header.flags, AniHeader::IconFrames | AniHeader::Sequence);
    ASSERT_EQ(ani->frames.size(), 3u);
    EXPECT_EQ(ani->skippedFrames, 0u);
    EXPECT_EQ(ani->sequence, (std::vector<uint32_t>{0, 2, 1, 2}));
    EXPECT_EQ(ani->rates, (std::vector<uint32_t>{5, 6, 7, 8}));
    EXPECT_EQ(ani->droppedSteps, 0u);
    for (size_t i = 0; i < 3; ++i) {
        const AniFrame& frame = ani->frames[i];
        ASSERT_TRUE(frame.images);
        // The frame's bytes are the file's own, where the chunk holds them.
        ASSERT_LE(frame.bytes.offset + frame.bytes.length, bytes.size());
        EXPECT_EQ(Bytes(bytes.begin() + frame.bytes.offset, bytes.begin() + frame.bytes.offset + frame.bytes.length),
                  form.frames[i]);
        ASSERT_EQ(frame.images->group.images.size(), 1u);
        const ImageBlock& block = *frame.images->group.images[0].block;
        // Frames 0 and 1 hold the red and green 32 x 4 cursor blocks; frame 2 holds the icon's 16
        // x 8 block.
        EXPECT_EQ(block.Bytes(0, block.size), i < 2 ? SolidDib(32, 4, i ? Rgb{0, 255, 0} : Rgb{255, 0, 0})
                                                    : SolidDib(16, 8, {9, 9, 9}));
    }
    EXPECT_EQ(ani->frames[1].images->hotspots, (std::vector<Hotspot>{{4, 4}}));
    EXPECT_TRUE(ani->frames[2].images->hotspots.empty()); // an icon frame
}

TEST(AnimatedCursor, WithoutTablesFramesRunInOrderAtTheHeaderRate)
{
    AniContents form;
    form.frames = {CurFrame(1, {1, 1, 1}), CurFrame(2, {2, 2, 2})};
    form.displayRate = 12;
    // With neither sequence nor rates, the steps are the frames in order, each at the header's
    // display rate of 12.
    const auto ani = ReadAnimatedCursor(Source(MakeAni(form)));
    ASSERT_TRUE(ani);
    EXPECT_EQ(ani->sequence, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(ani->rates, (std::vector<uint32_t>{12, 12}));
}

// The size word of the first chunk with id `id` after `from`.
size_t SizeWordOf(const Bytes& bytes, const std::string& id, size_t from = 12)
{
    // Starts past the 12-byte RIFF header and matches the id anywhere, even inside chunk data;
    // returns the offset just after the id, where a chunk's size word stands.
    for (size_t at = from; at + 4 <= bytes.size(); ++at)
        if (std::equal(id.begin(), id.end(), bytes.begin() + at))
            return at + 4;
    throw std::runtime_error("no chunk " + id);
}

// `depth` fram lists, each holding the next and then one icon chunk.
Bytes NestedFramLists(int depth)
{
    // Built from the inside out: depth 4 gives four nested LIST fram chunks, each holding the
    // inner list before its own icon chunk.
    Bytes list = {'f', 'r', 'a', 'm'};
    if (depth > 1) {
        const Bytes inner = NestedFramLists(depth - 1);
        list.insert(list.end(), inner.begin(), inner.end());
    }
    const Bytes icon = RiffChunk("icon", CurFrame(9, {9, 9, 9}));
    list.insert(list.end(), icon.begin(), icon.end());
    return RiffChunk("LIST", list);
}

// One row per hostile file: how it is built and what reading it must yield.
struct HostileAni {
    const char* name;
    std::function<Bytes()> make;
    bool read;           // whether it reads as an animated cursor at all
    size_t frames;       // frames yielded
    uint32_t skipped;    // of which without images
    std::vector<uint32_t> sequence;
    uint32_t dropped;
    // Since frame i has hotspot i + 1, a value of 2 means frame 1 is shown first.
    uint16_t shown;      // the hotspot of the frame shown first (frame i has i + 1), 0: none
};

// Makes gtest print the case's name instead of the raw bytes of the struct.
void PrintTo(const HostileAni& c, std::ostream* out)
{
    *out << c.name;
}

AniContents Three()
{
    AniContents form;
    // Three cursor frames with hotspots 1, 2 and 3.
    form.frames = {CurFrame(1, {1, 1, 1}), CurFrame(2, {2, 2, 2}), CurFrame(3, {3, 3, 3})};
    return form;
}

class AniFile : public ::testing::TestWithParam<HostileAni> {};

TEST_P(AniFile, ReadsInBounds)
{
    const HostileAni& c = GetParam();
    const Bytes bytes = c.make();
    const auto ani = ReadAnimatedCursor(Source(bytes));
    ASSERT_EQ(ani.has_value(), c.read);
    if (!ani)
        return;
    EXPECT_EQ(ani->frames.size(), c.frames);
    EXPECT_EQ(ani->skippedFrames, c.skipped);
    EXPECT_EQ(ani->sequence, c.sequence);
    // Whatever is dropped, rates stay paired one to one with the kept steps.
    EXPECT_EQ(ani->rates.size(), ani->sequence.size());
    EXPECT_EQ(ani->droppedSteps, c.dropped);
    for (const AniFrame& frame : ani->frames)
        EXPECT_LE(frame.bytes.offset + frame.bytes.length, bytes.size());
}

// The frame shown first, read alone, is the one the whole reading shows first.
TEST_P(AniFile, FirstFrameAlone)
{
    const HostileAni& c = GetParam();
    const Bytes bytes = c.make();
    const auto source = Source(bytes);
    const auto ani = ReadAnimatedCursor(source);
    const auto shown = ReadFirstShownFrame(source);
    ASSERT_EQ(shown.has_value(), c.shown != 0);
    if (shown) {
        EXPECT_EQ(shown->hotspots, (std::vector<Hotspot>{{c.shown, c.shown}}));
        ASSERT_TRUE(ani);
        // With an empty sequence the frame shown first is frame 0.
        const uint32_t first = ani->sequence.empty() ? 0 : ani->sequence.front();
        ASSERT_LT(first, ani->frames.size());
        EXPECT_EQ(ani->frames[first].images->hotspots, shown->hotspots);
    }
}

const HostileAni HostileAnis[] = {
    {"Reference", [] { return MakeAni(Three()); }, true, 3, 0, {0, 1, 2}, 0, 1},
    {"FramesClaimed2To31", [] { AniContents s = Three(); s.frameCount = 0x80000000u; return MakeAni(s); }, true, 3, 0, {0, 1, 2}, 0, 1},
    {"StepsClaimed2To31NoSequence", [] { AniContents s = Three(); s.stepCount = 0x80000000u; return MakeAni(s); },
     true, 3, 0, {0, 1, 2}, 0, 1},
    {"StepsClaimed2To31Sequenced", [] {
         AniContents s = Three();
         // The sequence holds two steps, so the claimed 2^31 is not trusted; frame 2, hotspot 3,
         // is shown first.
         s.sequence = {2, 1};
         s.stepCount = 0x80000000u;
         return MakeAni(s);
     }, true, 3, 0, {2, 1}, 0, 3},
    {"FewerFramesDeclared", [] { AniContents s = Three(); s.frameCount = 2; return MakeAni(s); }, true, 2, 0, {0, 1}, 0, 1},
    {"SequencePastTheFrames", [] {
         AniContents s = Three();
         // With three frames, 3 and 0xFFFFFFFF name none, so they are dropped: {0, 2} remain and
         // droppedSteps is 2.
         s.sequence = {0, 3, 0xFFFFFFFFu, 2};
         s.rates = {1, 2, 3, 4};
         return MakeAni(s);
     }, true, 3, 0, {0, 2}, 2, 1},
    {"ListNestedInItself", [] {
         // Fram lists inside the fram list: their icon chunks are not frames of the cursor.
         AniContents s;
         s.frames = {CurFrame(1, {1, 1, 1})};
         // A frame count of 100 against one top-level frame: the icons in the nested lists must
         // not make up the difference.
         s.frameCount = 100;
         Bytes bytes = MakeAni(s);
         const Bytes nested = NestedFramLists(4);
         // SizeWordOf returns the offset just after "fram"; the LIST size word lies 8 bytes before
         // it, and fram + 8 is where the list's contents begin.
         const size_t fram = SizeWordOf(bytes, "fram") - 8; // the size word of LIST fram
         bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(fram + 8), nested.begin(), nested.end());
         // The LIST and RIFF sizes grow by the inserted length, so only the nesting is hostile,
         // not the sizes.
         Put32(bytes, fram, Get32(bytes, fram) + static_cast<uint32_t>(nested.size()));
         Put32(bytes, 4, Get32(bytes, 4) + static_cast<uint32_t>(nested.size()));
         return bytes;
     }, true, 1, 0, {0}, 0, 1},
    {"ChunkSizePastTheEnd", [] {
         // The second icon chunk claims 4 GiB: the walk of the list ends before it.
         Bytes bytes = MakeAni(Three());
         // The second search starts past the first icon's size word, so it finds the second icon
         // chunk.
         const size_t second = SizeWordOf(bytes, "icon", SizeWordOf(bytes, "icon") + 4);
         Put32(bytes, second, 0xFFFFFFF0u);
         return bytes;
     }, true, 1, 0, {0}, 0, 1},
    {"ListSizePastTheEnd", [] {
         Bytes bytes = MakeAni(Three());
         // The list's size runs past the file's end, yet all three frames must still be read.
         Put32(bytes, SizeWordOf(bytes, "fram") - 8, 0x7FFFFFFFu);
         return bytes;
     }, true, 3, 0, {0, 1, 2}, 0, 1},
    {"RiffSizePastTheEnd", [] { Bytes bytes = MakeAni(Three()); Put32(bytes, 4, 0xFFFFFFFFu); return bytes; }, true, 3, 0, {0, 1, 2}, 0, 1},
    {"RiffSizeShorterThanTheForm", [] { Bytes bytes = MakeAni(Three()); Put32(bytes, 4, 4); return bytes; }, false, 0, 0, {}, 0, 0},
    {"CutShortInTheLastFrame", [] { Bytes bytes = MakeAni(Three()); bytes.resize(bytes.size() - 40); return bytes; },
     true, 2, 0, {0, 1}, 0, 1},
    {"FrameNotAnIcon", [] {
         AniContents s = Three();
         // A PNG in place of frame 1 counts as one skipped frame, but its step stays in the
         // sequence.
         s.frames[1] = MakePng(8, 8, [](int, int) { return 0xFF000000u; });
         return MakeAni(s);
     }, true, 3, 1, {0, 1, 2}, 0, 1},
    {"FrameDirectoryPastItsChunk", [] {
         // The frame's directory claims 100 entries; the bytes after its chunk are not read as its own.
         AniContents s = Three();
         // Offset 4 of an icon or cursor file is its directory's count word; the frame is skipped,
         // and since it is frame 0, no first frame is shown.
         Put16(s.frames[0], 4, 100);
         return MakeAni(s);
     }, true, 3, 1, {0, 1, 2}, 0, 0},
    {"SequenceStartsPastTheFrames", [] { AniContents s = Three(); s.sequence = {7, 1, 0}; return MakeAni(s); },
     true, 3, 0, {1, 0}, 1, 2},
    {"SequenceNamesNoFrameItHolds", [] { AniContents s = Three(); s.sequence = {3, 9}; return MakeAni(s); },
     true, 3, 0, {}, 2, 1},
    {"SequencePastDeclaredFrames", [] {
         AniContents s = Three();
         // Only two frames are declared, so step 2 is dropped, leaving {1}, and frame 1, hotspot
         // 2, is shown first.
         s.frameCount = 2;
         s.sequence = {2, 1};
         return MakeAni(s);
     }, true, 2, 0, {1}, 1, 2},
    {"FirstFrameNotAnIcon", [] {
         AniContents s = Three();
         // Frame 0 is unusable, and ReadFirstShownFrame must then yield nothing rather than fall
         // back to another frame.
         s.frames[0] = MakePng(8, 8, [](int, int) { return 0xFF000000u; });
         return MakeAni(s);
     }, true, 3, 1, {0, 1, 2}, 0, 0},
    {"NoFrames", [] { AniContents s; s.stepCount = 3; return MakeAni(s); }, true, 0, 0, {}, 0, 0},
    {"RawBitmapFrames", [] { AniContents s = Three(); s.flags = 0; return MakeAni(s); }, true, 3, 3, {0, 1, 2}, 0, 0},
    {"NoHeader", [] {
         Bytes bytes = MakeAni(Three());
         // Renaming the anih chunk leaves the file without its header, so it does not read at all.
         std::copy_n("junk", 4, bytes.begin() + static_cast<std::ptrdiff_t>(SizeWordOf(bytes, "anih") - 4));
         return bytes;
     }, false, 0, 0, {}, 0, 0},
    {"HeaderChunkShort", [] { Bytes bytes = MakeAni(Three()); Put32(bytes, SizeWordOf(bytes, "anih"), 35); return bytes; },
     false, 0, 0, {}, 0, 0},
    {"NotAnAnimatedCursor", [] { Bytes bytes = MakeAni(Three()); bytes[8] = 'W'; return bytes; }, false, 0, 0, {}, 0, 0},
    {"ElevenBytes", [] { Bytes bytes = MakeAni(Three()); bytes.resize(11); return bytes; }, false, 0, 0, {}, 0, 0},
    {"EmptyChunksToTheEnd", [] {
         Bytes bytes = MakeAni(Three());
         // A thousand empty chunks after the form; the walk must get through them and still yield
         // the three frames.
         for (int i = 0; i < 1000; ++i) {
             const Bytes empty = RiffChunk("junk", {});
             bytes.insert(bytes.end(), empty.begin(), empty.end());
         }
         // The RIFF size counts everything after its id and the size word itself, hence minus 8.
         Put32(bytes, 4, static_cast<uint32_t>(bytes.size() - 8));
         return bytes;
     }, true, 3, 0, {0, 1, 2}, 0, 1},
};

// Each instance is named from its row's name field.
INSTANTIATE_TEST_SUITE_P(Hostile, AniFile, ::testing::ValuesIn(HostileAnis),
                         [](const auto& info) { return std::string(info.param.name); });

// An animation holding more frames, or more steps, than any real one is counted, not read, so
// describing it costs a bounded amount; its frame shown first is still read alone.
TEST(AnimatedCursor, PastTheLimitsFramesAndStepsAreCountedNotRead)
{
    const struct {
        const char* name;
        uint32_t frames;
        uint32_t steps; // the length of its sequence; 0: none
        uint32_t refusedFrames, refusedSteps;
    } cases[] = {
        {"frames at the limit", MaxAnimationFrames, 0, 0, 0},
        {"one frame above", MaxAnimationFrames + 1, 0, MaxAnimationFrames + 1, 0},
        {"steps at the limit", 2, MaxAnimationSteps, 0, 0},
        {"one step above", 2, MaxAnimationSteps + 1, 0, MaxAnimationSteps + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AniContents form;
        // Only frame 0 is a real cursor, so the first shown frame has hotspot 1 in every case.
        form.frames.assign(c.frames, Bytes{}); // empty chunks: the cheapest frames a file can hold
        form.frames[0] = CurFrame(1, {1, 1, 1});
        // With steps 0 the sequence stays empty, and the read sequence is expected to have one
        // step per frame.
        form.sequence.assign(c.steps, 0);
        const Bytes bytes = MakeAni(form);
        const auto source = Source(bytes);
        const auto ani = ReadAnimatedCursor(source);
        ASSERT_TRUE(ani);
        EXPECT_EQ(ani->refusedFrames, c.refusedFrames);
        EXPECT_EQ(ani->refusedSteps, c.refusedSteps);
        const bool refused = c.refusedFrames || c.refusedSteps;
        EXPECT_EQ(ani->frames.size(), refused ? 0u : c.frames);
        EXPECT_EQ(ani->sequence.size(), refused ? 0u : c.steps ? c.steps : c.frames);
        // The message gives the count refused, frames taking precedence over steps, and is empty
        // when nothing was refused.
        EXPECT_EQ(AnimationRefusal(*ani),
                  !refused ? ""
                           : "animation of " + std::to_string(c.refusedFrames ? c.refusedFrames : c.refusedSteps) +
                                 (c.refusedFrames ? " frames" : " steps") + ", above the limit of 4096");
        // Even when the whole animation is refused, the frame shown first is still read alone.
        const auto shown = ReadFirstShownFrame(source);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->hotspots, (std::vector<Hotspot>{{1, 1}}));
    }
}

} // namespace
} // namespace brisvane
