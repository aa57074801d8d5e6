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

// An animation as its resource directory gives it, nothing of it read; an animated cursor file
// is one named 1, of language 0.
struct AnimationEntry {
    ResourceName name;     // unreadable when its string lies outside the file
    uint16_t language = 0;
    bool icon = false;     // an animated icon resource (RT_ANIICON)
    FileSpan data;         // the animated cursor file as the source stores it
};

class FileCursors {
public:
    // Nothing unless the file opens and is a PE or NE executable, a cursor file or an animated
    // cursor file; an executable whose headers are cut short is none. A cursor file whose
    // directory is cut short holds one cursor that cannot be read.
    static std::unique_ptr<FileCursors> Open(const FileLocation& file);

    // An executable that holds no resource table, and so no cursors.
    static std::unique_ptr<FileCursors> WithoutResources();

    CursorFileKind Kind() const { return kind_; }
    // Whether the file is what it seems where nothing but its content decides: a cursor file only
    // when its directory holds up (DirectoryHoldsUp).
    bool TakenByContent() const { return kind_ != CursorFileKind::CursorFile || holdsUp_; }
    uint64_t FileSize() const { return file_ ? file_->Size() : 0; }
    // The file read, so that no export is written over it; nothing without a file.
    const std::optional<FileIdentity>& Identity() const { return identity_; }

    int GroupCount() const;
    // Nothing when the group cannot be read (ExecutableCursors::Group).
    std::optional<CursorGroup> Group(int index) const;

    int AnimationCount() const;
    // Animation `index` (below AnimationCount) as the directory gives it, whether it reads or not.
    AnimationEntry AnimationAt(int index) const;
    // Read whole (ReadAnimatedCursor), for its description; nothing when the resource is not an
    // animated cursor file.
    std::optional<AnimatedCursor> Animation(int index) const;
    // Whether the resource is an animated cursor file, read no further than its top-level chunks.
    bool IsAnimation(int index) const;
    // The frame it shows first, read alone (ReadFirstShownFrame): what the thumbnail and the PNG
    // export take, at a cost that does not grow with the frames it holds.
    std::optional<CursorGroup> FirstShownFrame(int index) const;
    // Its bytes as stored; EReadError when they cannot be read any more.
    std::vector<uint8_t> Bytes(const FileSpan& span) const;

private:
    // The animated cursor file of animation `index`, as a source of its own.
    std::shared_ptr<const ByteSource> AnimationSource(int index) const;

    CursorFileKind kind_ = CursorFileKind::Executable;
    bool holdsUp_ = false; // a cursor file's directory, by DirectoryHoldsUp
    std::shared_ptr<const ByteSource> file_;
    std::optional<FileIdentity> identity_;
    std::unique_ptr<ExecutableCursors> executable_;
    std::optional<CursorGroup> cursorFile_;
};

// The groups (or animations) of `cursors` the choice takes, as ChooseGroups does for icons; a
// language is matched against each one's first stored language.
ChosenGroups ChooseCursors(const FileCursors& cursors, bool animations, const GroupChoice& choice);

} // namespace brisvane
