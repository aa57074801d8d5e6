#pragma once
// One picture of an icon group as a PNG, made by a rule: which image, whether it is written at its
// own size, and how it is fitted otherwise. The PNG export and the thumbnails share it.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "containers/IconIndex.h"
#include "images/FittedPng.h"
#include "images/IconBlockDecoder.h"
#include "images/RgbaImage.h"

namespace brisvane {

struct PictureRule {
    std::function<std::optional<size_t>(const std::vector<std::optional<IconBlockInfo>>&)> choose;
    std::function<bool(const IconBlockInfo&)> atOwnSize;
    FitForSize fit; // for an image not written at its own size
};

// A stored PNG to check, or to decode and encode again: the slow part of a picture, which needs
// nothing of the source file any more and so can be made anywhere.
struct PictureJob {
    std::vector<uint8_t> stored;
    FitForSize fit; // empty: written at its own size
    bool asStored = false; // at its own size and read whole: written as stored when it is sound
};

// The picture's bytes, nothing to make it of, or (when deferring) the job that makes the bytes;
// or, when an earlier group made a picture of the chosen block by the same rule, that block
// alone (`reused`), so that picture serves again.
struct PreparedPicture {
    std::optional<std::vector<uint8_t>> bytes;
    std::optional<PictureJob> job;
    std::optional<BlockKey> from; // the chosen block
    bool reused = false;
    std::vector<BlockKey> failed; // blocks tried here that did not decode
};

// What became of the pictures made of a file's blocks by one rule so far.
enum class EarlierPicture { None, Made, Failed };
using EarlierPictures = std::function<EarlierPicture(const BlockKey&)>;

// The images are described (once per block of the file), not decoded; the chosen one is written as
// stored when it is a PNG at its own size that PngWritableAsStored passes, whatever its colour
// type; else it is decoded, fitted where it must be (a PNG as its rows decode), and encoded as
// 8-bit RGBA. An image that does not decode, now or for an earlier group, is passed over and the
// choice made again. A group of more than MaxGroupEntries entries has nothing to make it of.
PreparedPicture PreparePicture(const IconGroup& group, const PictureRule& rule, bool deferDecoding,
                               const EarlierPictures& earlier = {});

// Nothing when the PNG does not decode: the choice then goes on without it, from the group.
std::optional<std::vector<uint8_t>> RunPictureJob(PictureJob job);

// The whole job at once; nothing when no image of the group decodes.
inline std::optional<std::vector<uint8_t>> GroupPicture(const IconGroup& group, const PictureRule& rule)
{
    return PreparePicture(group, rule, false).bytes;
}

} // namespace brisvane
