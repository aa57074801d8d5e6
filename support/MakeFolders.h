#pragma once
// Makes a folder and every missing folder above it, as `mkdir -p` does.
#include <string>

namespace brisvane {

// Each missing folder of `path` is made with mode 0755 less the umask; one that exists (a link to
// a folder too) is kept as it is. Throws EFCreateError naming the folder that could not be made.
void MakeFolders(const std::string& path);

} // namespace brisvane
