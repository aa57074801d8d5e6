/*
 * Builds JSON text for cursor groups and animations by string concatenation, reusing the image
 * objects and name field from GroupJson.h. A group or animation that could not be read still
 * yields an object with its keys present and null. A refused one gets null values plus an "error"
 * key holding the refusal text.
 */
#include "CursorJson.h"

#include "GroupJson.h"

namespace brisvane {
namespace {

std::string Number(int64_t value)
{
    return std::to_string(value);
}

// An image's object with its hotspot.
std::string CursorImageJson(const IconGroup& group, const GroupImage& image, const Hotspot& hotspot)
{
    std::string out = GroupImageJson(group, image);
    // Drops the image object's last character, its closing brace, so the hotspot can be added as
    // one more key before the object is closed again.
    out.pop_back();
    return out + ", \"hotspot\": {\"x\": " + Number(hotspot.x) + ", \"y\": " + Number(hotspot.y) + "}}";
}

std::string CursorImagesJson(const CursorGroup& cursor)
{
    // The returned text sits right after `"images": `, so this gives the images key null and adds
    // an error key beside it in the enclosing object.
    if (cursor.group.refusedCount)
        return "null, \"error\": \"" + GroupRefusal(cursor.group) + "\"";
    std::string out = "[";
    // Hotspots pair with images by position; an image past the end of the hotspot list gets a
    // default Hotspot.
    for (size_t i = 0; i < cursor.group.images.size(); ++i)
        out += (i ? ", " : "") + CursorImageJson(cursor.group, cursor.group.images[i],
                                                 i < cursor.hotspots.size() ? cursor.hotspots[i] : Hotspot{});
    return out + "]";
}

std::string NumbersJson(const std::vector<uint32_t>& numbers)
{
    std::string out = "[";
    for (size_t i = 0; i < numbers.size(); ++i)
        out += (i ? ", " : "") + Number(numbers[i]);
    return out + "]";
}

} // namespace

std::string CursorGroupJson(int index, const std::optional<CursorGroup>& cursor)
{
    std::string out = "{\"type\": \"cursor\", \"index\": " + Number(index) + ", ";
    if (!cursor)
        return out + "\"name\": null, \"language\": null, \"images\": null}";
    return out + NameJson(cursor->group.name) + ", \"language\": " + Number(cursor->group.language) +
           ", \"images\": " + CursorImagesJson(*cursor) + "}";
}

std::string AnimationJson(int index, const AnimationEntry& entry, const std::optional<AnimatedCursor>& animation)
{
    std::string out = std::string("{\"type\": \"") + (entry.icon ? "animated-icon" : "animated-cursor") +
                      "\", \"index\": " + Number(index) + ", " + NameJson(entry.name) +
                      ", \"language\": " + Number(entry.language);
    // An animation that could not be read keeps its type, index, name and language, with every
    // other key null.
    if (!animation)
        return out + ", \"frames\": null, \"steps\": null, \"rate\": null, \"sequence\": null, \"rates\": null, "
                     "\"frameImages\": null, \"skippedFrames\": null, \"droppedSteps\": null}";
    const AnimatedCursor& ani = *animation;
    out += ", \"frames\": " + Number(ani.header.frames) + ", \"steps\": " + Number(ani.header.steps) +
           ", \"rate\": " + Number(ani.header.displayRate);
    // Refused frames or steps keep the header's counts but null everything derived from them, plus
    // the refusal text.
    if (ani.refusedFrames || ani.refusedSteps)
        return out + ", \"sequence\": null, \"rates\": null, \"frameImages\": null, \"skippedFrames\": null, "
                     "\"droppedSteps\": null, \"error\": \"" + AnimationRefusal(ani) + "\"}";
    out += ", \"sequence\": " + NumbersJson(ani.sequence) + ", \"rates\": " + NumbersJson(ani.rates) +
           ", \"frameImages\": [";
    for (size_t i = 0; i < ani.frames.size(); ++i) {
        out += (i ? ", " : "") + std::string("{\"frame\": ") + Number(static_cast<int64_t>(i)) + ", \"images\": ";
        // A frame without images gets null rather than being left out, and each frame object
        // carries its position in the frames list.
        out += ani.frames[i].images ? CursorImagesJson(*ani.frames[i].images) : "null";
        out += "}";
    }
    return out + "], \"skippedFrames\": " + Number(ani.skippedFrames) + ", \"droppedSteps\": " +
           Number(ani.droppedSteps) + "}";
}

} // namespace brisvane
