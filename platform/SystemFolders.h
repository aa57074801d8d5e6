#pragma once
// The system folder and the program's folder, as this machine has them.
#include <string>
#include <vector>

namespace brisvane::platform {

class SystemFolders {
public:
    SystemFolders(std::vector<std::string> systemCandidates, std::string executableFolder,
                  std::string dataFolder);

    // Where this program runs: Wine's system32 of the user, Wine's own Windows libraries, /usr/bin;
    // the folder of the executable; the per-user data folder. Needs the application object.
    static SystemFolders OfThisProgram();

    // The first candidate that is a folder; the last candidate when none is.
    std::string SystemDirectory() const;

    // The folder of the executable when the user may write there (a build tree, a portable copy),
    // else the per-user data folder, made when missing, so the program always has somewhere to
    // write. Ends in "/".
    std::string ProgramFolder() const;

private:
    std::vector<std::string> systemCandidates_;
    std::string executableFolder_;
    std::string dataFolder_;
};

bool IsFolder(const std::string& path);

} // namespace brisvane::platform
