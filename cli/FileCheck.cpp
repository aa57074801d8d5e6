#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

#include "Commands.h"
#include "support/Errors.h"
#include "support/PrintableText.h"

namespace brisvane::cli {

std::optional<std::string> TreeRoot(const std::string& path, const std::string& fileCommand)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        std::cerr << "brisvane-cli: " << Printable(path) << ": " << ReasonText(errno) << '\n';
        return std::nullopt;
    }
    if (!S_ISDIR(info.st_mode)) {
        std::cerr << "brisvane-cli: " << Printable(path) << " is not a folder: use " << fileCommand << ' '
                  << Printable(path) << '\n';
        return std::nullopt;
    }
    std::string root = path;
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    // A link named as the root is followed, as the folder chooser's getcwd does; the walk then
    // enters no link below it.
    struct stat own;
    if (lstat(root.c_str(), &own) == 0 && S_ISLNK(own.st_mode)) {
        if (char* resolved = realpath(root.c_str(), nullptr)) {
            root = resolved;
            std::free(resolved);
        }
    }
    return root;
}

} // namespace brisvane::cli
