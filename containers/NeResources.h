#pragma once
// The icons of an NE file: the RT_GROUP_ICON and RT_ICON entries of its resource table.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "IconDirectory.h"
#include "support/ByteSource.h"

namespace brisvane {

constexpr uint16_t NeSignature = 0x454E; // "NE", where e_lfanew points
constexpr uint64_t NeSignatureSize = 2;

class NeResources final : public ExecutableGroups {
public:
    // The file's groups, given the offset of its "NE" signature; nothing when the table's
    // alignment shift is above 15. A table cut short keeps the entries read before the cut;
    // throws EReadError when not even the table's start can be read.
    static std::unique_ptr<NeResources> Read(std::shared_ptr<const ByteSource> file, uint32_t headerOffset);

    int Count() const override { return static_cast<int>(groups_.size()); }

    // For the readers of other resource types: every resource of type `type` (a number with the
    // high bit, as stored), in stored order, as its data (cut at the file's end), language 0 and
    // its stored id as the name key; resources starting past the end are left out.
    std::vector<StoredGroup> EntriesOfType(uint16_t type) const;
    // The name a name key of EntriesOfType stands for. Throws EReadError when it lies outside the file.
    std::optional<ResourceName> ResourceNameOf(uint32_t nameKey) const { return NameOf(nameKey); }

private:
    struct Resource {
        uint16_t id; // with the high bit a number, otherwise a name's offset in the table
        uint64_t offset;
        uint64_t length;
    };

    NeResources(std::shared_ptr<const ByteSource> file, uint64_t table) : ExecutableGroups(std::move(file)), table_(table) {}

    void ReadTable(uint64_t at, uint16_t shift);
    // Where a resource's bytes lie, cut at the file's end; nothing when it starts past the end.
    std::optional<FileSpan> DataOf(const Resource& resource) const;

    std::optional<StoredGroup> StoredGroupAt(int index) const override;
    std::optional<ResourceName> NameOf(uint32_t nameKey) const override;
    std::optional<ImageBlock> ImageOf(uint16_t id) const override;

    uint64_t table_; // the resource table's offset in the file
    std::vector<Resource> groups_;
    std::vector<Resource> icons_; // sorted by id, first stored of each id
};

} // namespace brisvane
