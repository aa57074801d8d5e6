#include "GroupPicture.h"

#include "images/FullColorDecoder.h"
#include "images/PngDecoder.h"
#include "images/PngWriter.h"

namespace brisvane {

PreparedPicture PreparePicture(const IconGroup& group, const PictureRule& rule, bool deferDecoding)
{
    std::vector<std::optional<IconBlockInfo>> candidates;
    candidates.reserve(group.images.size());
    for (const GroupImage& image : group.images)
        candidates.push_back(image.block ? DescribeFullColorBlock(*image.block) : std::nullopt);
    // A block whose header reads well may still fail to decode; the next choice is taken then.
    for (;;) {
        const auto chosen = rule.choose(candidates);
        if (!chosen)
            return {};
        const ImageBlock& block = *group.images[*chosen].block;
        const IconBlockInfo& info = *candidates[*chosen];
        const bool ownSize = rule.atOwnSize(info);
        // Decoding and encoding a 256 x 256 picture again costs far more than all the rest; a PNG
        // is read out of the file once, for the copy and the decoding alike.
        std::optional<RgbaImage> image;
        if (info.isPng) {
            std::vector<uint8_t> stored = PngBytes(block);
            const ByteView bytes(stored.data(), stored.size());
            if (ownSize) {
                if (auto asStored = CriticalChunksOfRgbaPng(bytes))
                    return {std::move(asStored), std::nullopt};
            }
            if (deferDecoding)
                return {std::nullopt, PictureJob{std::move(stored), ownSize ? nullptr : rule.fit}};
            image = DecodePngRgba(bytes);
        } else {
            image = DecodeFullColor(block);
        }
        if (!image) {
            candidates[*chosen].reset();
            continue;
        }
        return {EncodePng(ownSize ? *image : rule.fit(*image)), std::nullopt};
    }
}

std::optional<std::vector<uint8_t>> RunPictureJob(const PictureJob& job)
{
    const auto image = DecodePngRgba(ByteView(job.stored.data(), job.stored.size()));
    if (!image)
        return std::nullopt;
    return EncodePng(job.fit ? job.fit(*image) : *image);
}

} // namespace brisvane
