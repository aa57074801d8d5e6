#pragma once
// The system folder and the program's folder, as this machine has them.
#include <string>
#include <vector>

namespace brisvane::platform {

class SystemFolders {
public:
    SystemFolders(std::vector<std::string> systemCandidates, std::string dataFolder,
                  std::vector<std::string> openCandidates = {});

    // Where this program runs: Wine's system32 of the user, Wine's own Windows libraries, /usr/bin;
    // the per-user data folder; the user's download folder, home. Needs the application object
    // and its name.
    static SystemFolders OfThisProgram(const std::string& wineLibraries = WineLibraries);
    static constexpr const char* WineLibraries = "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows";

    // The first candidate that is a folder; the last candidate when none is.
    std::string SystemDirectory() const;

    // The per-user data folder, made when missing, so the program always has somewhere to write.
    // Never the executable's folder: a build tree's is emptied by a clean, and an installed
    // program run as root would write into /usr/bin. Ends in "/".
    std::string ProgramFolder() const;

    // Where the open dialog for programs and libraries starts: the current folder (the folder
    // chooser's), unless that is the system folder of a machine without Wine (the last
    // candidate, /usr/bin); then the first open candidate that is a folder.
    std::string OpenFolder(const std::string& currentFolder) const;

private:
    std::vector<std::string> systemCandidates_;
    std::string dataFolder_;
    std::vector<std::string> openCandidates_;
};

bool IsFolder(const std::string& path);

} // namespace brisvane::platform
