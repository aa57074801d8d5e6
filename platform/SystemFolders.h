#pragma once
// The system folder and the program's folder, as this machine has them.
#include <string>
#include <vector>

namespace brisvane::platform {

class SystemFolders {
public:
    SystemFolders(std::vector<std::string> systemCandidates, std::string dataFolder);

    // Where this program runs: Wine's system32 of the user, Wine's own Windows libraries, /usr/bin;
    // the per-user data folder. Needs the application object and its name.
    static SystemFolders OfThisProgram();

    // The first candidate that is a folder; the last candidate when none is.
    std::string SystemDirectory() const;

    // The per-user data folder, made when missing, so the program always has somewhere to write.
    // Never the executable's folder: a build tree's is emptied by a clean, and an installed
    // program run as root would write into /usr/bin. Ends in "/".
    std::string ProgramFolder() const;

private:
    std::vector<std::string> systemCandidates_;
    std::string dataFolder_;
};

bool IsFolder(const std::string& path);

} // namespace brisvane::platform
