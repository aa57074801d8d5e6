/*
 * Opens a file as the pointers it holds and answers for them by index. Open tries an executable
 * first, then a cursor file by its first four bytes, then a RIFF animated cursor file. When
 * executable_ is set, counts, groups and animations come from it; otherwise the file is one group
 * or one animation. ChooseCursors then filters those indexes by position, name or id, and
 * language.
 */
#include "FileCursors.h"

#include <algorithm>

#include "containers/ByteSourceSlice.h"
#include "support/Errors.h"
#include "support/PositionalFile.h"

namespace brisvane {

std::unique_ptr<FileCursors> FileCursors::Open(const FileLocation& file)
{
    const auto opened = PositionalFile::Open(file);
    // Opening can fail without an exception; nothing comes back then.
    if (!opened)
        return nullptr;
    std::shared_ptr<const ByteSource> source = opened;
    auto cursors = std::unique_ptr<FileCursors>(new FileCursors);
    cursors->file_ = source;
    // Device and inode identify the input, so that no export is written over it.
    cursors->identity_ = FileIdentity{opened->Info().st_dev, opened->Info().st_ino};
    try {
        if ((cursors->executable_ = ExecutableCursors::Read(source)))
            return cursors;
    } catch (const EReadError&) {
        // Headers cut short: no executable, as the icon reader finds it none.
    }
    // Looked at only when the first bytes say so: a short file of another kind is no failure.
    uint8_t start[4] = {};
    // A file shorter than four bytes is none of the kinds.
    if (!source->Read(0, sizeof start, start))
        return nullptr;
    const bool cursorFile = start[0] == 0 && start[1] == 0 && start[2] == CursorFileType && start[3] == 0;
    if (cursorFile) {
        // A directory cut short is a cursor file whose cursor cannot be read, as an icon file
        // with one is an icon file whose icon cannot be read.
        bool cutShort = false;
        try {
            cursors->cursorFile_ = ReadCursorFile(source);
        } catch (const EReadError&) {
            cutShort = true;
        }
        // A directory that reads as nothing without being cut short falls through to the RIFF
        // test, which its first bytes then fail.
        if (cursors->cursorFile_ || cutShort) {
            cursors->kind_ = CursorFileKind::CursorFile;
            cursors->holdsUp_ = DirectoryHoldsUp(*source);
            return cursors;
        }
    }
    // Its frames are read when asked for: a thumbnail needs one of them.
    if (std::equal(start, start + 4, "RIFF") && IsAnimatedCursor(*source)) {
        cursors->kind_ = CursorFileKind::AnimatedFile;
        return cursors;
    }
    return nullptr;
}

std::unique_ptr<FileCursors> FileCursors::WithoutResources()
{
    // Kind stays Executable with no executable, so both counts are 0, FileSize is 0 and Identity
    // is nothing.
    return std::unique_ptr<FileCursors>(new FileCursors);
}

int FileCursors::GroupCount() const
{
    if (executable_)
        return executable_->GroupCount();
    // A cursor file counts one group even when it could not be read; Group then gives nothing for
    // it.
    return kind_ == CursorFileKind::CursorFile ? 1 : 0;
}

std::optional<CursorGroup> FileCursors::Group(int index) const
{
    if (executable_)
        return executable_->Group(index);
    // Outside an executable, every index gives the one cursor file's group.
    return cursorFile_;
}

int FileCursors::AnimationCount() const
{
    if (executable_)
        return executable_->AnimationCount(AnimationType::Cursor) + executable_->AnimationCount(AnimationType::Icon);
    return kind_ == CursorFileKind::AnimatedFile ? 1 : 0;
}

AnimationEntry FileCursors::AnimationAt(int index) const
{
    AnimationEntry entry;
    if (!executable_) {
        // A file that is itself an animation is named 1, of language 0, its span the whole file.
        entry.name.id = 1;
        entry.data = {0, FileSize()};
        return entry;
    }
    const int cursors = executable_->AnimationCount(AnimationType::Cursor);
    // Cursors come first: with 3 animated cursors and 2 animated icons, index 4 is icon 1.
    entry.icon = index >= cursors;
    AnimationResource stored =
        executable_->AnimationAt(entry.icon ? AnimationType::Icon : AnimationType::Cursor, entry.icon ? index - cursors : index);
    if (stored.name)
        entry.name = std::move(*stored.name);
    else
        entry.name.unreadable = true;
    entry.language = stored.language;
    entry.data = stored.data;
    return entry;
}

std::shared_ptr<const ByteSource> FileCursors::AnimationSource(int index) const
{
    if (!executable_)
        return file_;
    const FileSpan data = AnimationAt(index).data;
    // The slice puts the resource's first byte at offset 0, as a standalone animated cursor file
    // would have it.
    return std::make_shared<ByteSourceSlice>(file_, data.offset, data.length);
}

std::optional<AnimatedCursor> FileCursors::Animation(int index) const
{
    return ReadAnimatedCursor(AnimationSource(index));
}

bool FileCursors::IsAnimation(int index) const
{
    return IsAnimatedCursor(*AnimationSource(index));
}

std::optional<CursorGroup> FileCursors::FirstShownFrame(int index) const
{
    return ReadFirstShownFrame(AnimationSource(index));
}

std::vector<uint8_t> FileCursors::Bytes(const FileSpan& span) const
{
    // Checked before the cast, which could otherwise cut a length where size_t is 32 bits.
    if (span.length > SIZE_MAX)
        throw EReadError();
    return file_->Bytes(span.offset, static_cast<size_t>(span.length));
}

ChosenGroups ChooseCursors(const FileCursors& cursors, bool animations, const GroupChoice& choice)
{
    ChosenGroups chosen;
    const int count = animations ? cursors.AnimationCount() : cursors.GroupCount();
    for (int index = 0; index < count; ++index) {
        if (choice.by == GroupChoice::By::Position && index != choice.position)
            continue;
        std::optional<ResourceName> name;
        std::optional<uint16_t> language;
        if (animations) {
            AnimationEntry entry = cursors.AnimationAt(index);
            if (!entry.name.unreadable)
                name = std::move(entry.name);
            language = entry.language;
        } else if (const auto group = cursors.Group(index)) {
            name = group->group.name, language = group->group.language;
        }
        if ((choice.by == GroupChoice::By::Name || choice.by == GroupChoice::By::Id) &&
            !(name && NameMatches(choice, *name)))
            continue;
        // With a language asked for, a group with no readable language lands in withoutLanguage.
        if (choice.language && language != choice.language)
            chosen.withoutLanguage.push_back(index);
        else
            chosen.indexes.push_back(index);
    }
    return chosen;
}

} // namespace brisvane
