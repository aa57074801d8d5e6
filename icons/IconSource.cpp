/*
 * Answers count, icon, description and group queries by parsing one file at a time and keeping it,
 * mapped and indexed, in `last_`. Every query goes through ParsedFile. ParsedFile reuses the kept
 * parse only when the path matches and a fresh stat shows the same device, inode, size and
 * modification time. Otherwise it drops the kept parse, then maps and parses the file again.
 */
#include "IconSource.h"

#include <sys/stat.h>

#include "IconIndex.h"
#include "MappedFile.h"

namespace brisvane {

struct IconSource::Parsed {
    std::string path;
    MappedFile file;
    IconIndex index;
};

IconSource::IconSource() = default;
IconSource::~IconSource() = default;

const IconSource::Parsed* IconSource::ParsedFile(const std::string& path)
{
    if (last_ && last_->path == path) {
        struct stat now;
        if (stat(path.c_str(), &now) == 0 && SameFileState(now, last_->file.info()))
            return last_.get();
    }
    // The kept parse is dropped before the new open, so a failed open leaves nothing cached and
    // releases the old mapping.
    last_.reset();
    auto file = MappedFile::Open(path);
    if (!file)
        return nullptr;
    const IconIndex index = IconIndex::Parse(file->bytes());
    // The index is parsed before the mapping moves into Parsed; the move hands over the same
    // mapped address rather than remapping.
    last_.reset(new Parsed{path, std::move(*file), index});
    return last_.get();
}

int IconSource::Count(const std::string& path)
{
    const Parsed* parsed = ParsedFile(path);
    return parsed ? parsed->index.Count() : 0;
}

std::optional<IconImage> IconSource::Icon(const std::string& path, int index)
{
    const Parsed* parsed = ParsedFile(path);
    return parsed ? parsed->index.Icon(index) : std::nullopt;
}

std::optional<IconBlockInfo> IconSource::Describe(const std::string& path, int index)
{
    const Parsed* parsed = ParsedFile(path);
    return parsed ? parsed->index.Describe(index) : std::nullopt;
}

} // namespace brisvane

namespace brisvane {

std::optional<IconGroup> IconSource::Group(const std::string& path, int index)
{
    const Parsed* parsed = ParsedFile(path);
    return parsed ? parsed->index.Group(index) : std::nullopt;
}

} // namespace brisvane
