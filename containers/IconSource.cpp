/*
 * Answers icon queries for a file by location while keeping the parsed index of the most recently
 * asked file. Every query goes through ParsedFile. It reuses that index while the path matches and
 * a fresh stat agrees with the state recorded at parse time; otherwise it opens and parses the
 * file anew. A file that cannot be opened gives each query its empty answer. Only one file is held
 * at a time, so alternating between two files reparses on each switch.
 */
#include "IconSource.h"

#include <sys/stat.h>

#include "IconIndex.h"
#include "support/PositionalFile.h"

namespace brisvane {

// The path and stat from when the file was opened sit beside its index, so ParsedFile can tell
// whether the cached parse is still current.
struct IconSource::Parsed {
    std::string path;
    struct stat info;
    IconIndex index;
};

IconSource::IconSource() = default;
IconSource::~IconSource() = default;

const IconSource::Parsed* IconSource::ParsedFile(const FileLocation& location)
{
    // Only the path is compared here; the stat then decides whether the file changed, and a failed
    // StatLocation drops the cached parse.
    if (last_ && last_->path == location.path) {
        struct stat now;
        if (StatLocation(location, now) && SameFileState(now, last_->info))
            return last_.get();
    }
    // Dropped before opening, so a file that no longer opens leaves no stale index for a later
    // call.
    last_.reset();
    auto file = PositionalFile::Open(location);
    if (!file)
        return nullptr;
    // Taken from the open file before it moves into the index, so the recorded state describes the
    // very file that was parsed.
    const struct stat info = file->Info();
    // Parse does not throw for bad bytes, so any file that opened gets a cached index, even one
    // holding no icons.
    last_.reset(new Parsed{location.path, info, IconIndex::Parse(std::move(file))});
    return last_.get();
}

int IconSource::Count(const FileLocation& file)
{
    const Parsed* parsed = ParsedFile(file);
    // ParsedFile runs first, so a file changed since the last query is reparsed before its count
    // is given.
    return parsed ? parsed->index.Count() : 0;
}

std::optional<IconImage> IconSource::Icon(const FileLocation& file, int index)
{
    const Parsed* parsed = ParsedFile(file);
    return parsed ? parsed->index.Icon(index) : std::nullopt;
}

std::optional<IconBlockInfo> IconSource::Describe(const FileLocation& file, int index)
{
    const Parsed* parsed = ParsedFile(file);
    return parsed ? parsed->index.Describe(index) : std::nullopt;
}

uint64_t IconSource::FileSize(const FileLocation& file)
{
    const Parsed* parsed = ParsedFile(file);
    return parsed ? parsed->index.FileSize() : 0;
}

FileKind IconSource::Kind(const FileLocation& file)
{
    const Parsed* parsed = ParsedFile(file);
    return parsed ? parsed->index.Kind() : FileKind::None;
}

FileKind IconSource::KindByContent(const FileLocation& file)
{
    const Parsed* parsed = ParsedFile(file);
    return parsed ? parsed->index.KindByContent() : FileKind::None;
}

bool IconSource::IsBarePng(const FileLocation& file)
{
    const Parsed* parsed = ParsedFile(file);
    return parsed && parsed->index.IsBarePng();
}

std::optional<IconGroup> IconSource::Group(const FileLocation& file, int index)
{
    const Parsed* parsed = ParsedFile(file);
    return parsed ? parsed->index.Group(index) : std::nullopt;
}

std::vector<uint16_t> IconSource::Languages(const FileLocation& file, int index)
{
    const Parsed* parsed = ParsedFile(file);
    return parsed ? parsed->index.Languages(index) : std::vector<uint16_t>{};
}

std::optional<IconGroup> IconSource::GroupIn(const FileLocation& file, int index, uint16_t language)
{
    const Parsed* parsed = ParsedFile(file);
    return parsed ? parsed->index.GroupIn(index, language) : std::nullopt;
}

std::optional<IconGroup> IconSource::Group(const FileLocation& file, int index, std::optional<uint16_t> language)
{
    // Only one branch runs, so ParsedFile is called once for the query.
    return language ? GroupIn(file, index, *language) : Group(file, index);
}

std::optional<IconImage> IconSource::IconIn(const FileLocation& file, int index, uint16_t language)
{
    const Parsed* parsed = ParsedFile(file);
    return parsed ? parsed->index.IconIn(index, language) : std::nullopt;
}

std::optional<IconBlockInfo> IconSource::DescribeIn(const FileLocation& file, int index, uint16_t language)
{
    const Parsed* parsed = ParsedFile(file);
    return parsed ? parsed->index.DescribeIn(index, language) : std::nullopt;
}

std::optional<ResourceName> IconSource::NameAt(const FileLocation& file, int index)
{
    const Parsed* parsed = ParsedFile(file);
    return parsed ? parsed->index.NameAt(index) : std::nullopt;
}

} // namespace brisvane
