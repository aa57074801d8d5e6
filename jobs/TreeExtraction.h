#pragma once
// The file action of the folder-tree extraction, shared by the window and brisvane-cli: every
// accepted file's icons are saved flat in the output folder.
#include <fcntl.h>
#include <functional>
#include <string>

#include "IconSaveLoop.h"
#include "walk/FolderWalk.h"

namespace brisvane {

// The working state the action leaves behind: the values of the last file handled.
struct TreeExtractionState {
    std::string ExtensionList = "exe,dll";
    bool AnyName = false; // every file, whatever its extension, is read by content (KindByContent)
    std::string FileExt;
    std::string CurrentFile;
    std::string BaseName;
    std::string OutputFileName;
    int IconCount = 0;
    int IconIndex = 0;
};

struct TreeFileHooks {
    std::function<void(int iconCount)> fileStarted; // progress position 0, then maximum iconCount
    IconSaveHooks save;
};

// Whether a walk reads `file`, named `name`, as its content says: a bare PNG only under a name
// ending in .ico (any case), or every picture below the root would become an icon.
bool WalkTakesFile(IconSource& source, const FileLocation& file, const std::string& name);

// Saves the `count` icons of an accepted file, opened as `file`, under `baseName`.
using TreeFileSave =
    std::function<IconSaveTally(const FileLocation& file, int count, const std::string& baseName)>;

// Handles one file entry named `name` in `currentDir`, opened relative to `folderFd`, the open
// listing of currentDir: a file whose extension is accepted and that holds icons is handed to
// `save` after fileStarted. Returns what the saves did; a file that is not accepted or holds no
// icons returns an empty tally.
IconSaveTally ExtractTreeFile(IconSource& source, TreeExtractionState& state, const std::string& currentDir,
                              const std::string& name, const std::function<void(int iconCount)>& fileStarted,
                              const TreeFileSave& save, int folderFd = AT_FDCWD);

// Has the walk of a tree extraction leave `outputFolder` out: entered, it would hand the action
// what the extraction writes there (icon and cursor files are read by content), and each run
// would read the outputs of the runs before it. A root is always walked.
void LeaveOutputFolderOut(WalkHooks& hooks, const std::string& outputFolder);

// The same with the window's saves: each icon through the preview, flat into `outputFolder`.
IconSaveTally ExtractTreeFile(IconSource& source, IconPreview& preview, TreeExtractionState& state,
                              const std::string& currentDir, const std::string& name,
                              const std::string& outputFolder, const TreeFileHooks& hooks,
                              int folderFd = AT_FDCWD);

} // namespace brisvane
