// Not a test by itself: reads each file given and prints what compare_cursor_counts.py checks
// against wrestool. For a cursor file, one line:
//   PATH<TAB>cursor-file<TAB>IMAGES
// for an executable, a summary and then one line per cursor group that reads:
//   PATH<TAB>groups G animated-cursors C frames F animated-icons A
//   PATH<TAB>group NAME<TAB>IMAGES
// IMAGES is each image as x,y,stored-bytes,width-byte,height-byte, separated by spaces; frames
// counts the animated cursors' frames that read. Anything else prints PATH<TAB>none.
#include <cstdio>
#include <memory>
#include <string>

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
        out += (i ? " " : "") + std::to_string(cursor.hotspots[i].x) + "," + std::to_string(cursor.hotspots[i].y) + "," +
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
