#pragma once
// The file action of the folder-tree conversion, shared by the window and brisvane-cli: every
// icon file is rendered into the bitmap buffer and saved flat in the output folder.
#include <functional>
#include <string>

#include "bitmaps/RenderIconFile.h"
#include "walk/SearchRec.h"

namespace brisvane {

// The size of the bitmap preview in the window's layout; the frame of any preview of at least
// 34 x 34 leaves the same pixels in the buffer.
constexpr int LayoutPreviewWidth = 61;
constexpr int LayoutPreviewHeight = 41;

// The working state the action leaves behind: the values of the last file handled.
struct TreeConversionState {
    std::string FileExt;
    std::string CurrentFile;
    std::string BaseName;
    std::string OutputFileName;
};

// The icon file's name up to and including its first ".", then "bmp": a.b.ico gives a.bmp.
std::string BitmapNameFor(const std::string& iconName);

struct TreeConversionHooks {
    std::function<void(const std::string& currentFile)> converting; // before the rendering
    std::function<void(const std::string& path)> saved;
    std::function<void(const std::string& path, const std::string& message)> saveFailed;
};

enum class TreeConversionResult { Skipped, Saved, SaveFailed };

// Handles one file entry: only "ico" after lowering, and more than 0 bytes. A rendering that
// fails throws (ending the walk); a save that fails is handed to hooks.saveFailed.
TreeConversionResult ConvertTreeFile(BitmapCanvas& buffer, TreeConversionState& state,
                                     const std::string& currentDir, const SearchRec& entry,
                                     const std::string& outputFolder, int previewWidth, int previewHeight,
                                     const TreeConversionHooks& hooks);

} // namespace brisvane
