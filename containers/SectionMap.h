#pragma once
// Where a PE file's virtual addresses lie in the file: the first section in table order whose
// range holds the whole span. Answered without rescanning the table, so a file with tens of
// thousands of sections costs no more per lookup than one with five.
#include <cstdint>
#include <optional>
#include <vector>

namespace brisvane {

struct PeSection {
    uint32_t virtualAddress;
    uint32_t rawSize;
    uint32_t rawOffset;
};

class SectionMap {
public:
    SectionMap() = default;
    explicit SectionMap(std::vector<PeSection> sections);

    // The file offset of [rva, rva + length), by the first section in table order with
    // VirtualAddress <= rva and rva + length <= VirtualAddress + SizeOfRawData.
    std::optional<uint64_t> FileOffset(uint64_t rva, uint64_t length) const;

private:
    std::optional<size_t> FirstHolding(uint64_t rva, uint64_t end) const;

    std::vector<PeSection> sections_; // in table order
    // A merge-sort tree over the sections ordered by start: each node keeps its sections by end,
    // latest end first, with the least table index of every prefix.
    struct Item {
        uint64_t end;
        uint32_t leastIndex;
    };
    std::vector<uint64_t> starts_;           // sorted
    std::vector<std::vector<Item>> nodes_;   // a bottom-up tree over positions in `starts_`
    size_t leaves_ = 0;
};

} // namespace brisvane
