#pragma once
// Where a file is. It is opened as `name` relative to the open folder `folderFd`, so a file in a
// tree deeper than the system's path limit can still be read; `path` names it in messages and
// recognises it again.
#include <fcntl.h>
#include <string>

namespace brisvane {

struct FileLocation {
    std::string path;
    int folderFd = AT_FDCWD;
    std::string name;

    static FileLocation Path(const std::string& path) { return {path, AT_FDCWD, path}; }
    // `name` in the open folder `folderFd`; without an open folder (AT_FDCWD), `path` itself.
    static FileLocation In(int folderFd, const std::string& name, const std::string& path)
    {
        return folderFd == AT_FDCWD ? Path(path) : FileLocation{path, folderFd, name};
    }
};

} // namespace brisvane
