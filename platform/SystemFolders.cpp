/*
 * Picks the folders the program works with from candidate lists. The system directory is the first
 * candidate that exists. The open dialog's start moves off the last system candidate to a download
 * or home folder. The data folder is made on demand. Folder tests use stat, so they follow links.
 */
#include "SystemFolders.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <filesystem>
#include <sys/stat.h>

namespace brisvane::platform {

bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

namespace {

// Compares device and inode, so two spellings of one folder, or a link to it, count as the same;
// false when either cannot be stat'd.
bool SameFolder(const std::string& a, const std::string& b)
{
    struct stat first, second;
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// An empty name becomes "/", and "/data" becomes "/data/"; a name already ending in "/" is kept.
std::string WithTrailingSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

SystemFolders::SystemFolders(std::vector<std::string> systemCandidates, std::string dataFolder,
                             std::vector<std::string> openCandidates)
    : systemCandidates_(std::move(systemCandidates)), dataFolder_(std::move(dataFolder)),
      openCandidates_(std::move(openCandidates))
{
}

SystemFolders SystemFolders::OfThisProgram(const std::string& wineLibraries)
{
    // Paths in the bytes the local file-name encoding gives, as stat and std::filesystem take
    // them.
    const auto bytes = [](const QString& path) { return QFile::encodeName(path).toStdString(); };
    const std::string home = bytes(QDir::homePath());
    return SystemFolders({home + "/.wine/drive_c/windows/system32", wineLibraries, "/usr/bin"},
                         bytes(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)),
                         {bytes(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)), home});
}

std::string SystemFolders::SystemDirectory() const
{
    for (const std::string& candidate : systemCandidates_) {
        if (IsFolder(candidate))
            return candidate;
    }
    // With none existing the last candidate is still returned, /usr/bin from OfThisProgram; an
    // empty list gives "/".
    return systemCandidates_.empty() ? std::string("/") : systemCandidates_.back();
}

std::string SystemFolders::OpenFolder(const std::string& currentFolder) const
{
    // The last candidate is what a machine without Wine has: Linux programs, none of them a
    // Windows file. A user who has none of Wine's folders opens what they downloaded.
    const std::string systemFolder = SystemDirectory();
    // Unchanged unless no earlier candidate exists and the current folder is that last one: with
    // no Wine folders and currentFolder "/usr/bin/", the open candidates are tried.
    if (systemCandidates_.empty() || systemFolder != systemCandidates_.back() || !SameFolder(currentFolder, systemFolder))
        return currentFolder;
    for (const std::string& candidate : openCandidates_) {
        if (!candidate.empty() && IsFolder(candidate))
            return candidate;
    }
    return currentFolder;
}

std::string SystemFolders::ProgramFolder() const
{
    // A failure shows up later, when something is written there.
    std::error_code ignored;
    std::filesystem::create_directories(dataFolder_, ignored);
    return WithTrailingSlash(dataFolder_);
}

} // namespace brisvane::platform
