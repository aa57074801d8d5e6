#include "GroupPicture.h"

#include "images/FullColorDecoder.h"
#include "images/PngDecoder.h"
#include "images/PngWriter.h"
#include "images/StoredPng.h"

namespace brisvane {

namespace {

// DescribeFullColorBlock, through the group's descriptions.
std::optional<IconBlockInfo> FullColorCandidate(const IconGroup& group, const GroupImage& image)
{
    const auto info = DescribeImage(group, image);
    if (!info || info->width > MaxFullColorSide || info->height > MaxFullColorSide)
        return std::nullopt;
    return info;
}

} // namespace

PreparedPicture PreparePicture(const IconGroup& group, const PictureRule& rule, bool deferDecoding,
                               const EarlierPictures& earlier)
{
    std::vector<std::optional<IconBlockInfo>> candidates;
    candidates.reserve(group.images.size());
    for (const GroupImage& image : group.images)
        candidates.push_back(FullColorCandidate(group, image));
    std::vector<BlockKey> failed;
    // Entries naming one block stand or fall together.
    auto passOver = [&](const BlockKey& key) {
        for (size_t i = 0; i < candidates.size(); ++i)
            if (candidates[i] && group.images[i].block->Key() == key)
                candidates[i].reset();
    };
    // A block whose header reads well may still fail to decode; the next choice is taken then.
    for (;;) {
        const auto chosen = rule.choose(candidates);
        if (!chosen)
            return {std::nullopt, std::nullopt, std::nullopt, false, std::move(failed)};
        const ImageBlock& block = *group.images[*chosen].block;
        const BlockKey key = block.Key();
        switch (earlier ? earlier(key) : EarlierPicture::None) {
        case EarlierPicture::Made: return {std::nullopt, std::nullopt, key, true, std::move(failed)};
        case EarlierPicture::Failed: passOver(key); continue;
        case EarlierPicture::None: break;
        }
        const IconBlockInfo& info = *candidates[*chosen];
        const bool ownSize = rule.atOwnSize(info);
        std::optional<RgbaImage> image;
        if (info.isPng && (ownSize || deferDecoding)) {
            // Checking or decoding a 256 x 256 PNG costs far more than all the rest; its bytes are
            // read out of the file once, for the copy and the decoding alike.
            PictureJob job{PngBytes(block), ownSize ? nullptr : rule.fit, false};
            job.asStored = ownSize && job.stored.size() == block.StoredSize();
            if (deferDecoding)
                return {std::nullopt, std::move(job), key, false, std::move(failed)};
            if (auto bytes = RunPictureJob(std::move(job)))
                return {std::move(bytes), std::nullopt, key, false, std::move(failed)};
        } else if (info.isPng) {
            // Fitted as it decodes, straight from the file: neither the stored bytes nor the
            // whole picture is held.
            image = DecodeFittedPng(block, rule.fit);
        } else {
            image = DecodeFullColor(block);
            if (image && !ownSize)
                image = Fit(*image, rule.fit(image->width, image->height));
        }
        if (!image) {
            passOver(key);
            failed.push_back(key);
            continue;
        }
        return {EncodePng(*image), std::nullopt, key, false, std::move(failed)};
    }
}

std::optional<std::vector<uint8_t>> RunPictureJob(PictureJob job)
{
    const ByteView stored(job.stored.data(), job.stored.size());
    if (job.asStored && PngWritableAsStored(stored))
        return std::move(job.stored);
    // A PNG with a damaged ancillary chunk still decodes, as it always did, and is made anew.
    const auto image = job.fit ? DecodeFittedPng(stored, job.fit) : DecodePngRgba(stored);
    if (!image)
        return std::nullopt;
    return EncodePng(*image);
}

} // namespace brisvane
