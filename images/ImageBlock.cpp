#include "ImageBlock.h"

#include <algorithm>
#include <cstring>

#include "support/Errors.h"

namespace brisvane {

ImageBlock::ImageBlock(std::shared_ptr<const ByteSource> source, uint64_t offset, uint64_t stored, uint64_t size)
    : size(std::max(size, stored)), source_(std::move(source)), offset_(offset), stored_(stored)
{
}

ImageBlock ImageBlock::Whole(ByteView bytes)
{
    return ImageBlock(std::make_shared<MemoryByteSource>(bytes), 0, bytes.size(), bytes.size());
}

void ImageBlock::Fill(uint64_t offset) const
{
    // Sampling reads a colour row and its mask row, far apart in a large block, pixel by pixel:
    // the window before the last one is kept, so the two are not read again in turn.
    if (spare_ && offset >= spareStart_ && offset - spareStart_ < spare_->size()) {
        std::swap(window_, spare_);
        std::swap(windowStart_, spareStart_);
        return;
    }
    const uint64_t span = !window_ && offset < HeadWindowSize ? HeadWindowSize : WindowSize;
    const uint64_t start = offset / span * span;
    const size_t length = static_cast<size_t>(std::min(span, stored_ - start));
    // A fresh vector: copies of this block share the old window and keep it valid.
    auto window = std::make_shared<std::vector<uint8_t>>(length);
    if (!source_->Read(offset_ + start, length, window->data()))
        throw EReadError();
    spare_ = std::move(window_);
    spareStart_ = windowStart_;
    window_ = std::move(window);
    windowStart_ = start;
}

uint8_t ImageBlock::U8(uint64_t offset) const
{
    if (offset >= stored_)
        return 0;
    if (!window_ || offset < windowStart_ || offset - windowStart_ >= window_->size())
        Fill(offset);
    return (*window_)[static_cast<size_t>(offset - windowStart_)];
}

void ImageBlock::Read(uint64_t offset, uint64_t length, uint8_t* out) const
{
    while (length > 0) {
        if (offset >= stored_) {
            std::memset(out, 0, static_cast<size_t>(length));
            return;
        }
        if (!window_ || offset < windowStart_ || offset - windowStart_ >= window_->size())
            Fill(offset);
        const uint64_t from = offset - windowStart_;
        const uint64_t take = std::min(length, window_->size() - from);
        std::memcpy(out, window_->data() + from, static_cast<size_t>(take));
        out += take;
        offset += take;
        length -= take;
    }
}

std::vector<uint8_t> ImageBlock::Bytes(uint64_t offset, uint64_t length) const
{
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    Read(offset, length, bytes.data());
    return bytes;
}

} // namespace brisvane
