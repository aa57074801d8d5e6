#include "MakeFolders.h"

#include <cerrno>
#include <sys/stat.h>
#include <utility>

#include "Errors.h"

namespace brisvane {

namespace {

thread_local std::string madeBelow;

// Makes `folder` unless a folder (or a link to one) is there.
void MakeFolder(const std::string& folder)
{
    struct stat info;
    if (mkdir(folder.c_str(), 0755) != 0) {
        const int error = errno;
        if (error != EEXIST || stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            throw EFCreateError(folder, error == EEXIST ? ENOTDIR : error);
    }
}

} // namespace

void MakeFolders(const std::string& path)
{
    // Every prefix ending before a "/", then the whole path; "//" and a trailing "/" make no
    // empty prefix worth a call.
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string folder = path.substr(0, end);
        if (!folder.empty() && folder.back() != '/')
            MakeFolder(folder);
        if (end == std::string::npos)
            return;
    }
}

SavesMakeFoldersBelow::SavesMakeFoldersBelow(std::string base) : previous_(std::move(madeBelow))
{
    madeBelow = std::move(base);
}

SavesMakeFoldersBelow::~SavesMakeFoldersBelow()
{
    madeBelow = std::move(previous_);
}

const std::string& FoldersMadeBelow()
{
    return madeBelow;
}

void MakeFoldersOfSave(const std::string& path)
{
    const std::string& base = madeBelow;
    if (base.empty() || path.size() <= base.size() + 1 || path.compare(0, base.size(), base) != 0)
        return;
    // The base may end in "/" (the root folder); else a "/" follows it in a path below it.
    size_t from = base.back() == '/' ? base.size() : base.size() + 1;
    if (base.back() != '/' && path[base.size()] != '/')
        return;
    const size_t folderEnd = path.rfind('/');
    if (folderEnd == std::string::npos || folderEnd < from)
        return; // a file straight in the base
    for (size_t end = path.find('/', from); end != std::string::npos && end <= folderEnd;
         end = path.find('/', end + 1)) {
        if (end > from)
            MakeFolder(path.substr(0, end));
        from = end + 1;
    }
}

} // namespace brisvane
