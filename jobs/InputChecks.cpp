/*
 * Checks that an input path opens for reading and is not a folder, and turns a detected file kind
 * into the refusal text, if any.
 */
#include "InputChecks.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/Errors.h"

namespace brisvane {

void RequireReadableFile(const std::string& path)
{
    // O_NONBLOCK: a FIFO opens without a writer; the icon source then counts it as empty.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        throw EFOpenError(path, errno);
    struct stat info;
    // An fstat failure reports its errno and a folder reports EISDIR. The descriptor is closed
    // before either throw.
    const int error = fstat(fd, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
    close(fd);
    if (error)
        throw EFOpenError(path, error);
}

std::optional<std::string> KindRefusal(FileKind kind)
{
    // With no default, FileKind::None and any unlisted value fall through to the shared message
    // after the switch.
    switch (kind) {
    case FileKind::Pe:
    case FileKind::Ne:
    case FileKind::IconFile:
        return std::nullopt;
    case FileKind::Linear:
        return "LE/LX executable: no Windows resources";
    case FileKind::None:
        break;
    }
    return "not a Windows executable, library or icon file";
}

} // namespace brisvane
