#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Commands.h"
#include "icons/Errors.h"

namespace brisvane::cli {

void RequireReadableFile(const std::string& path)
{
    // O_NONBLOCK: a FIFO opens without a writer; the icon source then counts it as empty.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        throw EFOpenError(path);
    struct stat info;
    const bool folder = fstat(fd, &info) != 0 || S_ISDIR(info.st_mode);
    close(fd);
    if (folder)
        throw EFOpenError(path);
}

} // namespace brisvane::cli
