#include "FileCursors.h"

#include <algorithm>

#include "support/Errors.h"
#include "support/PositionalFile.h"

namespace brisvane {

std::unique_ptr<FileCursors> FileCursors::Open(const FileLocation& file)
{
    const auto opened = PositionalFile::Open(file);
    if (!opened)
        return nullptr;
    std::shared_ptr<const ByteSource> source = opened;
    auto cursors = std::unique_ptr<FileCursors>(new FileCursors);
    cursors->file_ = source;
    cursors->identity_ = FileIdentity{opened->Info().st_dev, opened->Info().st_ino};
    try {
        if ((cursors->executable_ = ExecutableCursors::Read(source)))
            return cursors;
    } catch (const EReadError&) {
        // Headers cut short: no executable, as the icon reader finds it none.
    }
    // Looked at only when the first bytes say so: a short file of another kind is no failure.
    uint8_t start[4] = {};
    if (!source->Read(0, sizeof start, start))
        return nullptr;
    const bool cursorFile = start[0] == 0 && start[1] == 0 && start[2] == CursorFileType && start[3] == 0;
    if (cursorFile && (cursors->cursorFile_ = ReadCursorFile(source))) {
        cursors->kind_ = CursorFileKind::CursorFile;
        return cursors;
    }
    if (std::equal(start, start + 4, "RIFF") && (cursors->animatedFile_ = ReadAnimatedCursor(source))) {
        cursors->kind_ = CursorFileKind::AnimatedFile;
        return cursors;
    }
    return nullptr;
}

std::unique_ptr<FileCursors> FileCursors::WithoutResources()
{
    return std::unique_ptr<FileCursors>(new FileCursors);
}

int FileCursors::GroupCount() const
{
    if (executable_)
        return executable_->GroupCount();
    return cursorFile_ ? 1 : 0;
}

std::optional<CursorGroup> FileCursors::Group(int index) const
{
    if (executable_)
        return executable_->Group(index);
    return cursorFile_;
}

int FileCursors::AnimationCount() const
{
    if (executable_)
        return executable_->AnimationCount(AnimationType::Cursor) + executable_->AnimationCount(AnimationType::Icon);
    return animatedFile_ ? 1 : 0;
}

bool FileCursors::AnimationIsIcon(int index) const
{
    return executable_ && index >= executable_->AnimationCount(AnimationType::Cursor);
}

std::optional<FileAnimation> FileCursors::Animation(int index) const
{
    if (!executable_) {
        if (!animatedFile_)
            return std::nullopt;
        FileAnimation whole;
        whole.name.id = 1;
        whole.animation = *animatedFile_;
        whole.data = {0, file_->Size()};
        return whole;
    }
    const int cursors = executable_->AnimationCount(AnimationType::Cursor);
    const bool icon = index >= cursors;
    auto stored = executable_->Animation(icon ? AnimationType::Icon : AnimationType::Cursor, icon ? index - cursors : index);
    if (!stored)
        return std::nullopt;
    return FileAnimation{std::move(stored->name), stored->language, icon, std::move(stored->animation), stored->data};
}

std::vector<uint8_t> FileCursors::Bytes(const FileSpan& span) const
{
    if (span.length > SIZE_MAX)
        throw EReadError();
    return file_->Bytes(span.offset, static_cast<size_t>(span.length));
}

const CursorGroup* FirstShownFrame(const AnimatedCursor& animation)
{
    const size_t frame = animation.sequence.empty() ? 0 : animation.sequence.front();
    if (frame >= animation.frames.size() || !animation.frames[frame].images)
        return nullptr;
    return &*animation.frames[frame].images;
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
            if (const auto animation = cursors.Animation(index))
                name = animation->name, language = animation->language;
        } else if (const auto group = cursors.Group(index)) {
            name = group->group.name, language = group->group.language;
        }
        if ((choice.by == GroupChoice::By::Name || choice.by == GroupChoice::By::Id) &&
            !(name && NameMatches(choice, *name)))
            continue;
        if (choice.language && language != choice.language)
            chosen.withoutLanguage.push_back(index);
        else
            chosen.indexes.push_back(index);
    }
    return chosen;
}

} // namespace brisvane
