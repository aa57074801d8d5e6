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

void RequireReadableFile(const std::string& path)
{
    // O_NONBLOCK: a FIFO opens without a writer; the icon source then counts it as empty.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        throw EFOpenError(path, errno);
    struct stat info;
    const int error = fstat(fd, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
    close(fd);
    if (error)
        throw EFOpenError(path, error);
}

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
