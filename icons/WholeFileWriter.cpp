#include "WholeFileWriter.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Errors.h"

namespace brisvane {
namespace {

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

struct Target {
    std::string path;
    bool exists = false;
    int error = 0; // why lstat failed
    struct stat info {};
};

// Follows symbolic links to the file they name, so that replacing the target replaces that file
// and leaves the link in place. A dangling link names the file to create.
Target ResolveLinks(const std::string& path)
{
    Target target{path};
    for (int hops = 0; hops < 40; ++hops) {
        target.exists = lstat(target.path.c_str(), &target.info) == 0;
        target.error = target.exists ? 0 : errno;
        if (!target.exists || !S_ISLNK(target.info.st_mode))
            return target;
        std::string link(static_cast<size_t>(target.info.st_size > 0 ? target.info.st_size : 255) + 1, '\0');
        const ssize_t length = readlink(target.path.c_str(), link.data(), link.size());
        if (length < 0 || static_cast<size_t>(length) >= link.size())
            return target; // still a link: refused below
        link.resize(static_cast<size_t>(length));
        target.path = (!link.empty() && link[0] == '/') ? link : FolderOf(target.path) + "/" + link;
    }
    return target; // a link loop: refused below
}

} // namespace

WholeFileWriter::WholeFileWriter(const std::string& path) : path_(path)
{
    const Target resolved = ResolveLinks(path);
    target_ = resolved.path;
    const struct stat& existing = resolved.info;
    const bool exists = resolved.exists;
    if (exists) {
        const bool writable = (existing.st_mode & 0222) != 0 && access(target_.c_str(), W_OK) == 0;
        if (!S_ISREG(existing.st_mode) || !writable)
            throw EFCreateError(path_);
    } else if (resolved.error != ENOENT || path.empty() || path.back() == '/') {
        throw EFCreateError(path_);
    }

    const std::string folder = FolderOf(target_);
    const std::string prefix = (folder == "/" ? "" : folder) + "/.brisvane-" + std::to_string(getpid()) + "-";
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = prefix + std::to_string(attempt) + ".tmp";
        fd_ = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0)
        throw EFCreateError(path_);
    // A replaced file keeps its permissions; a new one gets 0666 less the umask from open().
    if (exists)
        fchmod(fd_, existing.st_mode & 07777);
}

WholeFileWriter::~WholeFileWriter()
{
    if (fd_ >= 0) {
        close(fd_);
        unlink(temporary_.c_str());
    }
}

void WholeFileWriter::Write(const uint8_t* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd_, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw EWriteError();
        data += written;
        size -= static_cast<size_t>(written);
    }
}

void WholeFileWriter::Commit()
{
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) {
        unlink(temporary_.c_str());
        throw EWriteError(); // delayed write errors (NFS, quota) surface here
    }
    if (rename(temporary_.c_str(), target_.c_str()) != 0) {
        unlink(temporary_.c_str());
        throw EFCreateError(path_);
    }
}

void WriteWholeFile(const std::string& path, const uint8_t* data, size_t size)
{
    WholeFileWriter file(path);
    file.Write(data, size);
    file.Commit();
}

} // namespace brisvane
