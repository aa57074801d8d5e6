#pragma once
// The icons of a PE file (PE32 or PE32+): its resource tree's RT_GROUP_ICON groups and the
// RT_ICON images they name. The tree is walked type, name, language and no deeper; a directory
// leading back to the level it came from is refused.
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "IconDirectory.h"
#include "SectionMap.h"
#include "support/ByteSource.h"

namespace brisvane {

constexpr uint32_t PeSignature = 0x00004550; // "PE\0\0", where e_lfanew points
constexpr uint64_t PeSignatureSize = 4;

class PeResources final : public ExecutableGroups {
public:
    // The file's groups, given the offset of its "PE\0\0" signature; nothing when it has no
    // group directory. Throws EReadError for headers cut short.
    static std::unique_ptr<PeResources> Read(std::shared_ptr<const ByteSource> file, uint32_t headerOffset);

    int Count() const override { return static_cast<int>(groups_.entries); }
    std::vector<uint16_t> Languages(int index) const override;

    // The languages of one resource read at most: no real file stores a resource in more.
    static constexpr uint32_t MaxLanguages = 1024;

    // For the readers of other resource types: the file's resource tree, whether or not it holds
    // icon groups (Count() is then 0); nothing without a resource table. Throws as Read does.
    static std::unique_ptr<PeResources> ReadTree(std::shared_ptr<const ByteSource> file, uint32_t headerOffset);
    // Every entry under the first type entry with id `type`, in stored order, as its first stored
    // language's data, that language and its name key; entries without data are left out.
    std::vector<StoredGroup> EntriesOfType(uint32_t type) const;
    // The name a name key of EntriesOfType stands for; nothing when it lies outside the file.
    std::optional<ResourceName> ResourceNameOf(uint32_t nameKey) const { return NameOf(nameKey); }

private:
    struct Directory {
        uint32_t offset; // from the start of the resource data
        uint32_t entries;
    };
    struct DirectoryEntry {
        uint32_t name;   // an id, or with the high bit a name's offset
        uint32_t target; // data, or with the high bit a subdirectory's offset
    };

    PeResources(std::shared_ptr<const ByteSource> file, SectionMap sections, uint32_t resourceBase);

    std::optional<StoredGroup> StoredGroupAt(int index) const override;
    std::optional<ResourceName> NameOf(uint32_t nameKey) const override;
    std::optional<ImageBlock> ImageOf(uint16_t id) const override;
    std::optional<StoredGroup> StoredGroupIn(int index, uint16_t language) const override;
    std::optional<ImageBlock> ImageIn(uint16_t id, uint16_t language) const override;
    std::optional<uint32_t> NameKeyAt(int index) const override;

    // The group and icon directories under the type level.
    bool FindTypes();
    void ReadIconIds(const Directory& iconNames);

    // The file offset of [rva, rva + length), when a section holds it and the file has it.
    std::optional<uint64_t> MapRva(uint64_t rva, uint64_t length) const;
    std::optional<Directory> ReadDirectory(uint32_t offset) const;
    std::optional<DirectoryEntry> EntryOf(uint32_t directoryOffset, uint64_t index) const;
    // The first language under a name entry's directory (the third and last level), or the first
    // entry of `language` among its first MaxLanguages: its id and data.
    std::optional<std::pair<uint16_t, FileSpan>> FirstLanguageData(uint32_t languageDirectory, uint32_t parentDirectory,
                                                                   std::optional<uint16_t> language = {}) const;
    std::optional<StoredGroup> StoredGroupWith(int index, std::optional<uint16_t> language) const;
    std::optional<ImageBlock> ImageWith(uint16_t id, std::optional<uint16_t> language) const;

    SectionMap sections_;
    uint32_t resourceBase_;
    Directory groups_{};
    uint32_t iconNamesOffset_ = 0;
    std::vector<std::pair<uint16_t, uint32_t>> icons_; // RT_ICON id -> its language directory, sorted by id
};

} // namespace brisvane
