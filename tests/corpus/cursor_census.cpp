// Not a test by itself: reads each file given and prints what compare_cursor_counts.py checks
// against wrestool. For a cursor file, one line:
//   PATH<TAB>cursor-file<TAB>IMAGES
// for an executable, a summary and then one line per cursor group that reads:
//   PATH<TAB>groups G animated-cursors C frames F animated-icons A
//   PATH<TAB>group NAME<TAB>IMAGES
// and for an animated cursor file, its header's counts and rate, then its frames and steps:
//   PATH<TAB>animated-cursor frames F steps S rate R flags X<TAB>read N skipped K<TAB>sequence ...<TAB>rates ...
// followed by one line per frame that reads: PATH<TAB>frame I<TAB>IMAGES (no hotspots: an icon frame).
// IMAGES is each image as x,y,stored-bytes,width-byte,height-byte, separated by spaces; frames
// counts the animated cursors' frames that read. Anything else prints PATH<TAB>none.
#include <cstdio>
#include <memory>
#include <string>

#include "containers/AnimatedCursor.h"
#include "containers/CursorFile.h"
#include "containers/ExecutableCursors.h"
#include "support/Errors.h"
#include "support/FileLocation.h"
#include "support/PositionalFile.h"

namespace {

using namespace brisvane;

std::string Images(const CursorGroup& cursor)
{
    std::string out;
    for (size_t i = 0; i < cursor.group.images.size(); ++i) {
        const GroupImage& image = cursor.group.images[i];
        const Hotspot hotspot = i < cursor.hotspots.size() ? cursor.hotspots[i] : Hotspot{};
        out += (i ? " " : "") + std::to_string(hotspot.x) + "," + std::to_string(hotspot.y) + "," +
               std::to_string(image.block ? image.block->StoredSize() : 0) + "," + std::to_string(image.entry[0]) + "," +
               std::to_string(image.entry[1]);
    }
    return out;
}

std::string NameText(const ResourceName& name)
{
    if (name.id)
        return std::to_string(*name.id);
    std::string text;
    for (const char16_t unit : name.utf16)
        text += unit < 0x80 ? static_cast<char>(unit) : '?';
    return text;
}

void Census(const char* path)
{
    std::shared_ptr<const ByteSource> file = PositionalFile::Open(FileLocation::Path(path));
    if (!file) {
        std::printf("%s\tnone\n", path);
        return;
    }
    try {
        if (const auto cursor = ReadCursorFile(file)) {
            std::printf("%s\tcursor-file\t%s\n", path, Images(*cursor).c_str());
            return;
        }
    } catch (const EReadError&) {
    }
    if (const auto ani = ReadAnimatedCursor(file)) {
        std::string sequence, rates;
        for (size_t i = 0; i < ani->sequence.size(); ++i) {
            sequence += " " + std::to_string(ani->sequence[i]);
            rates += " " + std::to_string(ani->rates[i]);
        }
        std::printf("%s\tanimated-cursor frames %u steps %u rate %u flags %u\tread %zu skipped %u\tsequence%s\trates%s\n", path,
                    ani->header.frames, ani->header.steps, ani->header.displayRate, ani->header.flags, ani->frames.size(),
                    ani->skippedFrames, sequence.c_str(), rates.c_str());
        for (size_t i = 0; i < ani->frames.size(); ++i)
            if (ani->frames[i].images)
                std::printf("%s\tframe %zu\t%s\n", path, i, Images(*ani->frames[i].images).c_str());
        return;
    }
    std::unique_ptr<ExecutableCursors> cursors;
    try {
        cursors = ExecutableCursors::Read(file);
    } catch (const EReadError&) {
    }
    if (!cursors) {
        std::printf("%s\tnone\n", path);
        return;
    }
    long frames = 0;
    const int animatedCursors = cursors->AnimationCount(AnimationType::Cursor);
    for (int a = 0; a < animatedCursors; ++a)
        if (const auto animation = cursors->Animation(AnimationType::Cursor, a))
            frames += static_cast<long>(animation->animation.frames.size() - animation->animation.skippedFrames);
    std::printf("%s\tgroups %d animated-cursors %d frames %ld animated-icons %d\n", path, cursors->GroupCount(),
                animatedCursors, frames, cursors->AnimationCount(AnimationType::Icon));
    for (int g = 0; g < cursors->GroupCount(); ++g)
        if (const auto group = cursors->Group(g))
            std::printf("%s\tgroup %s\t%s\n", path, NameText(group->group.name).c_str(), Images(*group).c_str());
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        Census(argv[i]);
    return 0;
}
