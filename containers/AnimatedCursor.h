#pragma once
// Animated cursor files (.ani): a RIFF form of type ACON holding an `anih` header, optional
// `rate` and `seq ` tables, and a `LIST` of type `fram` whose `icon` chunks are each a whole icon
// or cursor file. Executables store the same file whole as an animated cursor or icon resource.
//
// The walk never reads past the file or the chunk it is in: a chunk whose size runs past its
// parent ends the walk of that parent there, and the chunks before it stand; a list running past
// its parent is read as far as the parent goes, as the form is read as far as the file goes, so a
// file cut short keeps the frames before the cut. Only the first
// `fram` list at the top level is looked into, and only its own `icon` chunks are frames (a list
// inside it is passed over), so nesting costs nothing. Every table is sized by the bytes the file
// holds, never by a count it declares, so the cost follows the file's size; and a form holding
// more frames or steps than any real animation is counted, not read (as an icon group above
// MaxGroupEntries is refused), so describing one costs a bounded amount whatever it holds.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CursorFile.h"
#include "IconDirectory.h"
#include "support/ByteSource.h"

namespace brisvane {

// ANIHEADER, as stored (cbSize is not checked; the chunk must hold the 36 bytes).
struct AniHeader {
    uint32_t frames = 0;      // nFrames
    uint32_t steps = 0;       // nSteps
    uint32_t width = 0;       // iWidth, iHeight, iBitCount, nPlanes: for raw bitmap frames
    uint32_t height = 0;
    uint32_t bitCount = 0;
    uint32_t planes = 0;
    uint32_t displayRate = 0; // iDispRate: each step's time in 1/60 s where there is no `rate`
    uint32_t flags = 0;
    static constexpr uint32_t IconFrames = 1; // AF_ICON: the frames are icon or cursor files
    static constexpr uint32_t Sequence = 2;   // AF_SEQUENCE: a `seq ` table orders the steps
};

struct AniFrame {
    FileSpan bytes;                    // the `icon` chunk's data, in the source it was read from
    std::optional<CursorGroup> images; // nothing: not an icon or cursor file, skipped
};

// More frames, or steps, than any real animation has (they stop at a few hundred). Empty frame
// chunks cost 8 bytes each, so a 24 MB file can hold three million of them.
constexpr uint32_t MaxAnimationFrames = 4096;
constexpr uint32_t MaxAnimationSteps = 4096;

struct AnimatedCursor {
    AniHeader header;
    // The `icon` chunks in stored order, at most header.frames of them. Frames without AF_ICON
    // are raw bitmaps, which are not read: every one of them is skipped.
    std::vector<AniFrame> frames;
    uint32_t skippedFrames = 0; // frames without images
    // One entry per step: the frame it shows and for how long, in 1/60 s. The steps are the first
    // header.steps entries of `seq ` when there is one (whatever the flags say), otherwise the
    // frames in order. A step naming a frame past the frames is left out with its rate, and
    // counted; a step without a `rate` entry takes header.displayRate.
    std::vector<uint32_t> sequence;
    std::vector<uint32_t> rates;
    uint32_t droppedSteps = 0;
    // The frames (at most header.frames of them), or else the steps, of a form holding more than
    // MaxAnimationFrames or MaxAnimationSteps; its frames, sequence and rates are then empty.
    uint32_t refusedFrames = 0;
    uint32_t refusedSteps = 0;
};

// Why an animation is refused ("animation of 200000 frames, above the limit of 4096"), or empty.
std::string AnimationRefusal(const AnimatedCursor& animation);

// Nothing unless the source starts with a RIFF ACON form holding a whole `anih` chunk. A RIFF
// size of 0 or past the end of the source is taken as the end of the source. Frames that cannot
// be read (cut short, lying sizes) are skipped, so nothing is thrown for bytes of the form;
// EReadError only when the source cannot be read any more.
std::optional<AnimatedCursor> ReadAnimatedCursor(const std::shared_ptr<const ByteSource>& file);

// Whether ReadAnimatedCursor reads the source as an animated cursor, from its top-level chunks.
bool IsAnimatedCursor(const ByteSource& file);

// The frame the animation shows first, read alone: the frame of its first step that names a
// frame the form holds, else its first frame (so the frame ReadAnimatedCursor's first step shows,
// whatever the limits). Nothing when the source is no animated cursor or that frame is not an
// icon or cursor file. Only the chunk heads before that frame and the steps before that step are
// read, and nothing is kept of them, so its cost does not grow with the frames held after it.
std::optional<CursorGroup> ReadFirstShownFrame(const std::shared_ptr<const ByteSource>& file);

} // namespace brisvane
