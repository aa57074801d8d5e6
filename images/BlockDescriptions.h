#pragma once
// What the blocks of one file are described as, each block once: a file whose entries name one
// block thousands of times reads its header once.
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>

#include "IconBlockDecoder.h"
#include "ImageBlock.h"

namespace brisvane {

class BlockDescriptions {
public:
    // DescribeIconBlock, remembered by the block's key; a read cut short (EReadError) is passed
    // on and not remembered, so it is tried again.
    std::optional<IconBlockInfo> Describe(const ImageBlock& block)
    {
        const BlockKey key = block.Key();
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            const auto known = known_.find(key);
            if (known != known_.end())
                return known->second;
        }
        const auto info = DescribeIconBlock(block);
        const std::lock_guard<std::mutex> lock(mutex_);
        ++described_;
        known_.emplace(key, info);
        return info;
    }

    // How many blocks were read to be described.
    size_t Described() const
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return described_;
    }

private:
    mutable std::mutex mutex_;
    std::map<BlockKey, std::optional<IconBlockInfo>> known_; // at most one a block of the file
    size_t described_ = 0;
};

} // namespace brisvane
