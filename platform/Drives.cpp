/*
 * Builds the drive list from the root, the home folder and the roots of mounted volumes outside
 * system trees, each once and only if IsFolder accepts it. DriveOf then maps a folder to the
 * longest listed drive that contains it.
 */
#include "Drives.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <algorithm>

#include "SystemFolders.h"

namespace brisvane::platform {

namespace {

bool StartsWithFolder(const std::string& path, const std::string& folder)
{
    if (folder == "/")
        return !path.empty() && path[0] == '/';
    // Matches whole path components only: "/home" matches "/home" and "/home/a" but not "/homes".
    // The root needs its own case because the paths under it continue without a further slash.
    return path.compare(0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == '/');
}

bool IsSystemTree(const std::string& path)
{
    for (const char* tree : {"/proc", "/sys", "/dev", "/run", "/snap", "/boot"}) {
        // Volumes under /run/media pass even though they lie under /run.
        if (StartsWithFolder(path, tree) && !StartsWithFolder(path, "/run/media"))
            return true;
    }
    return false;
}

} // namespace

std::vector<std::string> Drives()
{
    std::vector<std::string> drives = {"/"};
    auto add = [&](const std::string& path) {
        if (!path.empty() && IsFolder(path) && std::find(drives.begin(), drives.end(), path) == drives.end())
            drives.push_back(path);
    };
    add(QFile::encodeName(QDir::homePath()).toStdString());
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const std::string root = QFile::encodeName(volume.rootPath()).toStdString();
        if (volume.isValid() && !IsSystemTree(root))
            add(root);
    }
    return drives;
}

std::string DriveOf(const std::string& folder, const std::vector<std::string>& drives)
{
    // Starting at "/" maps a folder on no listed drive, or any folder when the list is empty, to
    // the root.
    std::string best = "/";
    for (const std::string& drive : drives) {
        if (StartsWithFolder(folder, drive) && drive.size() > best.size())
            best = drive;
    }
    return best;
}

} // namespace brisvane::platform
