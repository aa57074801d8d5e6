#pragma once
// The cursors an executable or library stores: cursor groups (RT_GROUP_CURSOR) whose directories
// name their images (RT_CURSOR) by id, each image starting with its hotspot; and animated cursors
// and icons (RT_ANICURSOR, RT_ANIICON), each an animated cursor file stored whole. PE and NE alike.
// Groups are read when asked for, so a file naming one large group many times costs only the
// groups looked at.
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "AnimatedCursor.h"
#include "CursorFile.h"
#include "IconDirectory.h"
#include "support/ByteSource.h"

namespace brisvane {

class PeResources;
class NeResources;

enum class AnimationType { Cursor, Icon };

// An animated cursor or icon resource, read.
struct StoredAnimation {
    ResourceName name;
    uint16_t language = 0; // the first stored language; 0 for NE
    AnimatedCursor animation;
    FileSpan data; // the resource's bytes in the file, the animated cursor file as stored
};

// An animated cursor or icon resource as the resource directory gives it, nothing read.
struct AnimationResource {
    std::optional<ResourceName> name; // nothing when it lies outside the file
    uint16_t language = 0;            // the first stored language; 0 for NE
    FileSpan data;
};

class ExecutableCursors {
public:
    // Nothing unless the file is a PE or NE executable with a resource table. Throws EReadError
    // for headers cut short.
    static std::unique_ptr<ExecutableCursors> Read(std::shared_ptr<const ByteSource> file);
    ~ExecutableCursors();

    int GroupCount() const { return static_cast<int>(groups_.size()); }
    // Cursor group `index` (below GroupCount), its images and their hotspots. A group entry's
    // words are given as an icon entry's first 8 bytes: width and height (stored doubled, halved
    // here) each cut to a byte as icons store 256 as 0, no colour count, then planes and bit
    // count. An image whose resource is missing or holds nothing after its hotspot has no block;
    // one missing or shorter than its hotspot has hotspot (0, 0). Nothing when the group has no entries, is shorter than the entries it
    // declares, or its name lies outside the file; a group of more than MaxGroupEntries is refused
    // as an icon group is. EReadError for a file cut short since it was read.
    std::optional<CursorGroup> Group(int index) const;

    int AnimationCount(AnimationType type) const { return static_cast<int>(Animations(type).size()); }
    // Animated cursor or icon `index` (below AnimationCount), read as an animated cursor file
    // inside its resource; nothing when it is not one or its name lies outside the file.
    std::optional<StoredAnimation> Animation(AnimationType type, int index) const;
    // The same resource unread: its name, language and bytes, whatever they hold.
    AnimationResource AnimationAt(AnimationType type, int index) const;

private:
    explicit ExecutableCursors(std::shared_ptr<const ByteSource> file);

    std::optional<ResourceName> NameOf(uint32_t nameKey) const;
    // The RT_CURSOR resource with id `id`, or nothing.
    std::optional<FileSpan> CursorImage(uint16_t id) const;
    const std::vector<StoredGroup>& Animations(AnimationType type) const
    {
        return type == AnimationType::Cursor ? animatedCursors_ : animatedIcons_;
    }
    // Takes in the resources of the four types, by their ids in the file's format.
    template <typename Resources>
    void Take(const Resources& resources, uint32_t cursor, uint32_t group, uint32_t aniCursor, uint32_t aniIcon);

    std::shared_ptr<const ByteSource> file_;
    std::unique_ptr<PeResources> pe_; // one of the two
    std::unique_ptr<NeResources> ne_;
    std::vector<StoredGroup> groups_;
    std::vector<std::pair<uint16_t, FileSpan>> images_; // by id, sorted, the first stored of each id
    std::vector<StoredGroup> animatedCursors_;
    std::vector<StoredGroup> animatedIcons_;
};

} // namespace brisvane
