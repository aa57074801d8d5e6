/*
 * Turns a path, a location inside an open folder, or an open descriptor into the device and inode
 * pair from stat, with links followed. Each lookup gives nothing when stat fails, and WritesOver
 * compares an output's identity with an input's.
 */
#include "FileIdentity.h"

#include "DeferredEffects.h"

#include <sys/stat.h>

#include "PositionalFile.h"

namespace brisvane {

namespace {

FileIdentity IdentityIn(const struct stat& info)
{
    return {info.st_dev, info.st_ino};
}

} // namespace

std::optional<FileIdentity> IdentityOf(const std::string& path)
{
    struct stat info;
    // An empty path is turned away before stat is called, so it never names a file.
    if (path.empty() || stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return IdentityIn(info);
}

std::optional<FileIdentity> IdentityOf(const FileLocation& location)
{
    struct stat info;
    if (location.name.empty() || !StatLocation(location, info))
        return std::nullopt;
    return IdentityIn(info);
}

std::optional<FileIdentity> IdentityOfDescriptor(int fd)
{
    struct stat info;
    if (fstat(fd, &info) != 0)
        return std::nullopt;
    return IdentityIn(info);
}

bool WritesOver(const std::string& output, const std::optional<FileIdentity>& input)
{
    if (!input)
        return false;
    // The lambda holds copies of output and input, not references, so it does not depend on this
    // call's frame.
    auto writesOver = [output, input] {
        const auto target = IdentityOf(output);
        return target && *target == *input;
    };
    // An earlier save of a walk can replace what the name led to.
    return CheckedDecision(writesOver(), writesOver);
}

} // namespace brisvane
