/*
 * Maps an RVA span to a file offset through the first section in table order whose virtual start
 * and raw size contain the whole span. Up to 16 sections are scanned; with more, the sections
 * sorted by start sit in the leaves of a segment tree. Each node there lists section ends in
 * descending order with running minimums of table index, so a query looks only at the nodes
 * covering the sections that start at or before the RVA.
 */
#include "SectionMap.h"

#include <algorithm>
#include <numeric>

namespace brisvane {
namespace {

constexpr size_t ScanLimit = 16; // below this a scan is as fast as the tree

} // namespace

SectionMap::SectionMap(std::vector<PeSection> sections) : sections_(std::move(sections))
{
    if (sections_.size() <= ScanLimit)
        return;
    // Ties in start keep table order, so starts_ is ascending and matches the leaf positions.
    std::vector<uint32_t> order(sections_.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [this](uint32_t a, uint32_t b) {
        return sections_[a].virtualAddress < sections_[b].virtualAddress;
    });
    // The leaf count is rounded up to a power of two; unused leaves stay empty lists.
    leaves_ = 1;
    while (leaves_ < order.size())
        leaves_ *= 2;
    starts_.reserve(order.size());
    nodes_.assign(2 * leaves_, {});
    for (size_t i = 0; i < order.size(); ++i) {
        const PeSection& section = sections_[order[i]];
        starts_.push_back(section.virtualAddress);
        nodes_[leaves_ + i].push_back({uint64_t{section.virtualAddress} + section.rawSize, order[i]});
    }
    for (size_t node = leaves_ - 1; node >= 1; --node) {
        const auto& left = nodes_[2 * node];
        const auto& right = nodes_[2 * node + 1];
        auto& merged = nodes_[node];
        merged.resize(left.size() + right.size());
        // Descending end order lets a query's partition_point find, as one prefix, every section
        // that ends late enough.
        std::merge(left.begin(), left.end(), right.begin(), right.end(), merged.begin(),
                   [](const Item& a, const Item& b) { return a.end > b.end; });
    }
    // Each leaf list is already its own prefix minimum; every inner list becomes one now.
    for (size_t node = 1; node < leaves_; ++node)
        for (size_t i = 1; i < nodes_[node].size(); ++i)
            nodes_[node][i].leastIndex = std::min(nodes_[node][i].leastIndex, nodes_[node][i - 1].leastIndex);
}

std::optional<size_t> SectionMap::FirstHolding(uint64_t rva, uint64_t end) const
{
    if (nodes_.empty()) {
        for (size_t i = 0; i < sections_.size(); ++i) {
            const uint64_t start = sections_[i].virtualAddress;
            if (start <= rva && end <= start + sections_[i].rawSize)
                return i;
        }
        return std::nullopt;
    }
    // Sections starting at or before rva are positions [0, count); of those, the ones ending at
    // or after `end` hold the span, and the least table index among them wins.
    const size_t count = static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), rva) - starts_.begin());
    uint32_t best = UINT32_MAX;
    auto visit = [&](size_t node) {
        const auto& items = nodes_[node];
        // Example: ends 0x3000, 0x2000, 0x1800 with end 0x1900 give a prefix of two; the second
        // item's leastIndex is the lesser table index of both.
        const auto holding = std::partition_point(items.begin(), items.end(), [end](const Item& item) { return item.end >= end; });
        if (holding != items.begin())
            best = std::min(best, (holding - 1)->leastIndex);
    };
    for (size_t low = leaves_, high = leaves_ + count; low < high; low /= 2, high /= 2) {
        if (low & 1)
            visit(low++);
        if (high & 1)
            visit(--high);
    }
    if (best == UINT32_MAX)
        return std::nullopt;
    return best;
}

std::optional<uint64_t> SectionMap::FileOffset(uint64_t rva, uint64_t length) const
{
    const auto section = FirstHolding(rva, rva + length);
    if (!section)
        return std::nullopt;
    // Example: a section at 0x1000 with raw data at 0x400 maps rva 0x1234 to 0x634.
    return uint64_t{sections_[*section].rawOffset} + (rva - sections_[*section].virtualAddress);
}

} // namespace brisvane
