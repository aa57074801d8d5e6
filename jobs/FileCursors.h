#pragma once
// The pointers a file holds, for the cursor exports, the listing and the thumbnail: an
// executable's cursor groups and animated cursors and icons, a cursor file's one group, an
// animated cursor file as one animation. Indexes count groups and animations apart, from 0, in
// the order the file stores them (animated cursors before animated icons).
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "GroupChoice.h"
#include "containers/AnimatedCursor.h"
#include "containers/CursorFile.h"
#include "containers/ExecutableCursors.h"
#include "support/FileIdentity.h"
#include "support/FileLocation.h"

namespace brisvane {

enum class CursorFileKind { Executable, CursorFile, AnimatedFile };

struct FileAnimation {
    ResourceName name;
    uint16_t language = 0;
    bool icon = false;       // an animated icon resource (RT_ANIICON)
    AnimatedCursor animation;
    FileSpan data;           // the animated cursor file as the source stores it
};

class FileCursors {
public:
    // Nothing unless the file opens and is a PE or NE executable, a cursor file or an animated
    // cursor file; an executable whose headers are cut short is none. EReadError for a cursor
    // file's directory cut short.
    static std::unique_ptr<FileCursors> Open(const FileLocation& file);

    // An executable that holds no resource table, and so no cursors.
    static std::unique_ptr<FileCursors> WithoutResources();

    CursorFileKind Kind() const { return kind_; }
    uint64_t FileSize() const { return file_ ? file_->Size() : 0; }
    // The file read, so that no export is written over it; nothing without a file.
    const std::optional<FileIdentity>& Identity() const { return identity_; }

    int GroupCount() const;
    // Nothing when the group cannot be read (ExecutableCursors::Group).
    std::optional<CursorGroup> Group(int index) const;

    int AnimationCount() const;
    // Whether animation `index` is stored as an animated icon, whether it reads or not.
    bool AnimationIsIcon(int index) const;
    // Nothing when the resource is not an animated cursor file.
    std::optional<FileAnimation> Animation(int index) const;
    // Its bytes as stored; EReadError when they cannot be read any more.
    std::vector<uint8_t> Bytes(const FileSpan& span) const;

private:
    CursorFileKind kind_ = CursorFileKind::Executable;
    std::shared_ptr<const ByteSource> file_;
    std::optional<FileIdentity> identity_;
    std::unique_ptr<ExecutableCursors> executable_;
    std::optional<CursorGroup> cursorFile_;
    std::optional<AnimatedCursor> animatedFile_;
};

// The frame an animation shows first: the first step's, or its first frame without steps.
// Nothing when that frame is not an icon or cursor file.
const CursorGroup* FirstShownFrame(const AnimatedCursor& animation);

// The groups (or animations) of `cursors` the choice takes, as ChooseGroups does for icons; a
// language is matched against each one's first stored language.
ChosenGroups ChooseCursors(const FileCursors& cursors, bool animations, const GroupChoice& choice);

} // namespace brisvane
