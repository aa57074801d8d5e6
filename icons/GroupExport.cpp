#include "GroupExport.h"

#include "Errors.h"
#include "FullColorDecoder.h"
#include "IconGroupFile.h"
#include "ImageFit.h"
#include "OutputNames.h"
#include "PngDecoder.h"
#include "PngWriter.h"
#include "TreeExtraction.h"
#include "WholeFileWriter.h"

namespace brisvane {
namespace {

std::optional<std::vector<uint8_t>> ExportPng(const IconGroup& group, int side)
{
    std::vector<std::optional<IconBlockInfo>> candidates;
    candidates.reserve(group.images.size());
    for (const GroupImage& image : group.images)
        candidates.push_back(image.block ? DescribeFullColorBlock(*image.block) : std::nullopt);
    // A block whose header reads well may still fail to decode; the next choice is taken then.
    for (;;) {
        const auto chosen = side ? ChooseImageForSide(candidates, side) : ChooseLargestImage(candidates);
        if (!chosen)
            return std::nullopt;
        const ImageBlock& block = *group.images[*chosen].block;
        const IconBlockInfo& info = *candidates[*chosen];
        const bool ownSize = !side || (info.width == side && info.height == side);
        // Decoding and encoding a 256 x 256 picture again costs far more than all the rest; a PNG
        // is read out of the file once, for the copy and the decoding alike.
        std::optional<RgbaImage> image;
        if (info.isPng) {
            const std::vector<uint8_t> stored = PngBytes(block);
            const ByteView bytes(stored.data(), stored.size());
            if (ownSize) {
                if (auto asStored = CriticalChunksOfRgbaPng(bytes))
                    return asStored;
            }
            image = DecodePngRgba(bytes);
        } else {
            image = DecodeFullColor(block);
        }
        if (!image) {
            candidates[*chosen].reset();
            continue;
        }
        if (!ownSize)
            return EncodePng(FitIntoSquare(*image, side));
        return EncodePng(*image);
    }
}

} // namespace

std::string ExportFileName(const std::string& folder, const std::string& base, int index, ExportKind kind)
{
    return folder + "/" + base + "$" + std::to_string(index) + (kind == ExportKind::Png ? ".png" : ".ico");
}

std::optional<std::vector<uint8_t>> ExportGroup(const IconGroup& group, const ExportOptions& options)
{
    if (options.kind == ExportKind::Original)
        return AssembleIconFile(group);
    return ExportPng(group, options.side);
}

IconSaveTally ExportGroupsOfFile(IconSource& source, const FileLocation& sourceFile, int count,
                                 const std::string& outputFolder, const std::string& baseName,
                                 const ExportOptions& options, const ExportHooks& hooks)
{
    IconSaveTally tally;
    for (int index = 0; index < count; ++index) {
        tally.lastOutputFileName = ExportFileName(outputFolder, baseName, index, options.kind);
        const std::string& path = tally.lastOutputFileName;
        try {
            const auto group = source.Group(sourceFile, index);
            const auto bytes = group ? ExportGroup(*group, options) : std::nullopt;
            if (!bytes) {
                if (hooks.nothingToWrite)
                    hooks.nothingToWrite(index);
                continue;
            }
            WriteWholeFile(path, bytes->data(), bytes->size());
            ++tally.written;
            if (hooks.saved)
                hooks.saved(path);
        } catch (const std::exception& failure) {
            ++tally.failed;
            if (hooks.failed)
                hooks.failed(path, FailureMessage(failure));
        }
    }
    return tally;
}

IconSaveTally ExportTreeFile(IconSource& source, const std::string& currentDir, const std::string& name,
                             const std::string& outputFolder, const ExportOptions& options,
                             const std::function<void(int count)>& fileStarted, const ExportHooks& hooks,
                             int folderFd)
{
    if (!ExtensionAccepted(LowerExtension(name), TreeExtractionState{}.ExtensionList))
        return {};
    const std::string path = JoinPath(currentDir, name);
    // Opened by its name in the open folder: the full path may exceed the system's limit.
    const FileLocation file =
        folderFd == AT_FDCWD ? FileLocation::Path(path) : FileLocation::In(folderFd, name, path);
    const int count = source.Count(file);
    if (count <= 0)
        return {};
    if (fileStarted)
        fileStarted(count);
    return ExportGroupsOfFile(source, file, count, outputFolder, BaseNameOf(name), options, hooks);
}

} // namespace brisvane
