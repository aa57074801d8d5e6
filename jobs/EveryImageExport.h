#pragma once
// Every image of a group as a PNG of its own, as icotool -x writes them: what launchers and icon
// themes want, since they pick the size themselves.
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "GroupExport.h"
#include "PngWorker.h"

namespace brisvane {

// BASE$i_E_WxHxB.png: E the image's place in its group from 1, W x H its size, B its bits a pixel
// as stored (StoredPngPixelBits for a PNG), the names icotool -x gives. One name per entry, so no
// two images collide.
std::string ImageFileName(const std::string& folder, const std::string& base, int index, size_t place, int width,
                          int height, int bits);

// BASE$i, what the names of group i's images start with: the files of one set, which a later
// input's set of that name replaces whole.
std::string ImageSetName(const std::string& folder, const std::string& base, int index);

// B of that name: a bitmap's bit count, a PNG's stored bits a pixel.
int StoredBits(const ImageBlock& block, const IconBlockInfo& info);

// Writes every image of one file's groups, group by group in the order given, each entry's PNG
// under ImageFileName: a stored PNG as stored when it is sound, anything else as 8-bit RGBA. The
// source is read and files are saved on this thread, in order; pictures are made beside it. An
// entry without an image that decodes is reported through hooks.unreadable ("image 2: ..."); the
// first image past ExportSizeFactor times the file's size plus ExportSizeAllowance is refused
// through hooks.refused, and nothing is written after it.
class EveryImageWriter {
public:
    EveryImageWriter(uint64_t sourceSize, const std::string& outputFolder, const std::string& baseName,
                     const ExportHooks& hooks, std::optional<FileIdentity> input);

    // Group `index`, or what kept it from being read (nothing: no group there).
    void Group(const IconGroup& group, int index);
    void Unreadable(int index, const std::string& message);
    void Missing(int index);
    // True once the bound is reached: nothing more is written.
    bool Ended() const { return ended_; }
    // Saves what is still pending.
    IconSaveTally Finish();

private:
    using Picture = std::future<std::optional<std::vector<uint8_t>>>;
    struct Pending {
        int index = 0;
        std::string path;           // empty for a report alone
        std::string place;          // "image 2: "
        Picture picture;            // made beside, or
        std::optional<std::vector<uint8_t>> bytes; // made here
        std::function<void()> report;
    };

    void Image(const IconGroup& group, int index, size_t place);
    Picture Make(const IconGroup& group, size_t place, const IconBlockInfo& info, std::optional<std::vector<uint8_t>>& now);
    void Queue(Pending pending);
    void Save(Pending& pending);

    std::string outputFolder_, baseName_;
    const ExportHooks& hooks_;
    std::optional<FileIdentity> input_;
    uint64_t limit_ = 0, spent_ = 0;
    bool ended_ = false;
    IconSaveTally tally_;
    std::deque<Pending> pending_;
    PngWorker worker_; // declared after pending_: its jobs end before their futures go
};

// ExportChosenGroups for --all-images: every image of each chosen group, in group order.
IconSaveTally ExportEveryImage(IconSource& source, const FileLocation& sourceFile, const std::vector<int>& indexes,
                               std::optional<uint16_t> language, const std::string& outputFolder,
                               const std::string& baseName, const ExportHooks& hooks);

} // namespace brisvane
