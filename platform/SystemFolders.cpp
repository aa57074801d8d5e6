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

std::string WithTrailingSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

SystemFolders::SystemFolders(std::vector<std::string> systemCandidates, std::string dataFolder)
    : systemCandidates_(std::move(systemCandidates)), dataFolder_(std::move(dataFolder))
{
}

SystemFolders SystemFolders::OfThisProgram()
{
    const std::string home = QFile::encodeName(QDir::homePath()).toStdString();
    return SystemFolders({home + "/.wine/drive_c/windows/system32",
                          "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows", "/usr/bin"},
                         QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                             .toStdString());
}

std::string SystemFolders::SystemDirectory() const
{
    for (const std::string& candidate : systemCandidates_) {
        if (IsFolder(candidate))
            return candidate;
    }
    return systemCandidates_.empty() ? std::string("/") : systemCandidates_.back();
}

std::string SystemFolders::ProgramFolder() const
{
    // A failure shows up later, when something is written there.
    std::error_code ignored;
    std::filesystem::create_directories(dataFolder_, ignored);
    return WithTrailingSlash(dataFolder_);
}

} // namespace brisvane::platform
