#pragma once
// Makes a folder and every missing folder above it, as `mkdir -p` does; and, for the tree
// commands that keep the input's folders, the folders of each save below the output folder.
#include <string>

namespace brisvane {

// Each missing folder of `path` is made with mode 0755 less the umask; one that exists (a link to
// a folder too) is kept as it is. Throws EFCreateError naming the folder that could not be made.
void MakeFolders(const std::string& path);

// While one lives, a save on this thread into a folder below `base` that is missing makes it and
// those between first, as MakeFolders does, never `base` itself: a folder that cannot be made
// fails that save with its reason. An empty `base` makes nothing.
class SavesMakeFoldersBelow {
public:
    explicit SavesMakeFoldersBelow(std::string base);
    ~SavesMakeFoldersBelow();
    SavesMakeFoldersBelow(const SavesMakeFoldersBelow&) = delete;
    SavesMakeFoldersBelow& operator=(const SavesMakeFoldersBelow&) = delete;

private:
    std::string previous_;
};

// The base in force on this thread; empty when none.
const std::string& FoldersMadeBelow();

// Before a save of `path`: its missing folders below the base in force. Throws EFCreateError.
void MakeFoldersOfSave(const std::string& path);

} // namespace brisvane
