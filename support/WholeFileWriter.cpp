#include "WholeFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <new>
#include <pthread.h>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "DeferredEffects.h"
#include "Errors.h"
#include "MakeFolders.h"
#include "OutputNames.h"
#include "TerminatingSignals.h"

namespace brisvane {
namespace {

struct Target {
    std::string path;
    bool exists = false;
    int error = 0; // why lstat failed, or the link could not be followed
    bool untrusted = false; // a link the shared-folder rule does not let us follow
    struct stat info {};
};

// The kernel's protected_symlinks rule, kept whether or not the system turns it on, since we
// follow links ourselves: in a sticky folder others may write to (as /tmp), a link is followed
// only when it is the caller's or the folder owner's. Anybody could have planted any other.
bool MayFollow(const std::string& link, const struct stat& info)
{
    struct stat folder;
    if (info.st_uid == geteuid())
        return true;
    if (stat(FolderOf(link).c_str(), &folder) != 0)
        return false;
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || folder.st_uid == info.st_uid;
}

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
        if (!MayFollow(target.path, target.info)) {
            target.untrusted = true;
            return target;
        }
        std::string link(static_cast<size_t>(target.info.st_size > 0 ? target.info.st_size : 255) + 1, '\0');
        const ssize_t length = readlink(target.path.c_str(), link.data(), link.size());
        if (length < 0 || static_cast<size_t>(length) >= link.size()) {
            target.error = length < 0 ? errno : ENAMETOOLONG; // changed under us: still a link, refused below
            return target;
        }
        link.resize(static_cast<size_t>(length));
        target.path = (!link.empty() && link[0] == '/') ? link : JoinPath(FolderOf(target.path), link);
    }
    target.error = ELOOP; // still a link: refused below
    return target;
}

// A number nobody can guess in advance, so nobody can make the name first and block every save.
uint64_t RandomNumber()
{
    uint64_t random = 0;
    if (getrandom(&random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
        static uint64_t counter = 0;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        random = (uint64_t(now.tv_nsec) << 20) ^ uint64_t(now.tv_sec) ^ (uint64_t(getpid()) << 40) ^ ++counter;
    }
    return random;
}

std::string TemporaryName(uint64_t number)
{
    char name[40];
    std::snprintf(name, sizeof name, ".brisvane-%016llx.tmp", static_cast<unsigned long long>(number));
    return name;
}

// Linking an unnamed file in goes through /proc, or needs the right to open files by handle.
// Asked once a process: neither changes while it runs.
bool CanLinkUnnamed()
{
    static const bool can = access("/proc/self/fd", X_OK) == 0 || geteuid() == 0;
    return can;
}

bool LinkUnnamed(int fd, const std::string& name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    return errno != EEXIST && linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
}

} // namespace

WholeFileWriter::WholeFileWriter(const std::string& path, TemporaryFileChoice choice)
    : path_(path), choice_(std::move(choice))
{
    if (EffectsDeferred()) {
        deferred_ = true;
        foldersBelow_ = FoldersMadeBelow();
        return;
    }
    MakeFoldersOfSave(path);
    const Target resolved = ResolveLinks(path);
    target_ = resolved.path;
    const struct stat& existing = resolved.info;
    const bool exists = resolved.exists;
    replacing_ = exists;
    if (resolved.untrusted)
        throw EFCreateError(path_, "is a link owned by another user in a shared folder; not followed");
    if (exists) {
        if (S_ISDIR(existing.st_mode))
            throw EFCreateError(path_, EISDIR);
        if (S_ISLNK(existing.st_mode))
            throw EFCreateError(path_, resolved.error); // a loop, or a link that would not read
        if (!S_ISREG(existing.st_mode))
            throw EFCreateError(path_, "not a regular file"); // a device, a FIFO: the system has no word for it
        if ((existing.st_mode & 0222) == 0)
            throw EFCreateError(path_, EACCES);
        if (access(target_.c_str(), W_OK) != 0)
            throw EFCreateError(path_, errno);
    } else if (resolved.error != ENOENT || path.empty() || path.back() == '/') {
        throw EFCreateError(path_, resolved.error != ENOENT ? resolved.error : path.empty() ? ENOENT : EISDIR);
    }

    const std::string folder = FolderOf(target_);
    if (!OpenUnnamed(folder) && !OpenNamed(folder)) {
        // No temporary can be made here (a folder the user may not write to), but the file
        // itself may be written: it is overwritten in place with bytes built first.
        if (!exists)
            throw EFCreateError(path_, openError_);
        fd_ = open(target_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd_ < 0)
            throw EFCreateError(path_, errno);
        mode_ = Mode::InPlace;
        return;
    }
    // A replaced file keeps its permissions, but never set-user-id, set-group-id or sticky
    // bits; a new one gets 0666 less the umask from open().
    if (exists)
        fchmod(fd_, existing.st_mode & 0777);
}

std::string WholeFileWriter::TemporaryIn(const std::string& folder) const
{
    return JoinPath(folder, TemporaryName(choice_.nameNumber ? choice_.nameNumber() : RandomNumber()));
}

bool WholeFileWriter::OpenUnnamed(const std::string& folder)
{
    if (!choice_.unnamedFirst || !CanLinkUnnamed())
        return false;
    fd_ = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    mode_ = Mode::Unnamed;
    openError_ = fd_ < 0 ? errno : 0;
    return fd_ >= 0;
}

bool WholeFileWriter::OpenNamed(const std::string& folder)
{
    // From its creation until it is renamed or removed, the named temporary must not be left
    // behind by Ctrl-C or a termination request: those wait until it is gone.
    BlockSignals();
    for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
        temporary_ = TemporaryIn(folder);
        fd_ = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        openError_ = errno;
        RestoreSignals();
        return false;
    }
    mode_ = Mode::Named;
    return true;
}

void WholeFileWriter::BlockSignals()
{
    const sigset_t terminating = TerminatingSignals();
    signalsBlocked_ = pthread_sigmask(SIG_BLOCK, &terminating, &previousMask_) == 0;
}

void WholeFileWriter::RestoreSignals()
{
    if (signalsBlocked_) {
        signalsBlocked_ = false;
        pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr); // a pending signal arrives now
    }
}

WholeFileWriter::~WholeFileWriter()
{
    if (fd_ >= 0) {
        close(fd_);
        if (mode_ == Mode::Named)
            unlink(temporary_.c_str());
    }
    RestoreSignals();
}

void WholeFileWriter::Write(const uint8_t* data, size_t size)
{
    if (deferred_) {
        KeepingForEffect(size); // the walk bounds what the works ahead of it keep
        try {
            deferredBytes_.insert(deferredBytes_.end(), data, data + size);
        } catch (const std::bad_alloc&) {
            HandBackWhenAhead(); // the walk's thread may have the memory once the works before are written
            throw;
        }
        return;
    }
    if (mode_ == Mode::InPlace) {
        inPlaceBytes_.insert(inPlaceBytes_.end(), data, data + size);
        return;
    }
    while (size > 0) {
        const ssize_t written = write(fd_, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw EWriteError(written < 0 ? errno : 0);
        data += written;
        size -= static_cast<size_t>(written);
    }
}

void WholeFileWriter::CommitInPlace()
{
    const int fd = fd_;
    fd_ = -1;
    // From the reserved length until the last byte is in, the file is neither the old one nor the
    // new: Ctrl-C and termination requests wait until the rewrite has ended, then act.
    const TerminatingSignalsBlocked held;
    const off_t length = static_cast<off_t>(inPlaceBytes_.size());
    // Nothing is written until the new length is certain to fit: reserved first (which fails for
    // a full disk or a file-size limit too), or, where the file system cannot reserve, no longer
    // than the old file. Only an I/O error part-way can still leave the file part written.
    if (length > 0 && fallocate(fd, 0, 0, length) != 0) {
        struct stat info;
        const int error = errno;
        const bool cannotReserve = error == EOPNOTSUPP || error == ENOSYS;
        if (!cannotReserve || fstat(fd, &info) != 0 || info.st_size < length) {
            close(fd);
            throw EFCreateError(path_, cannotReserve ? 0 : error); // no room, or no way to know there is
        }
    }
    const uint8_t* data = inPlaceBytes_.data();
    size_t size = inPlaceBytes_.size();
    int error = 0;
    bool failed = false;
    while (size > 0 && !failed) {
        const ssize_t written = pwrite(fd, data, size, static_cast<off_t>(inPlaceBytes_.size() - size));
        if (written < 0 && errno == EINTR)
            continue;
        failed = written <= 0;
        if (failed)
            error = written < 0 ? errno : 0;
        if (!failed) {
            data += written;
            size -= static_cast<size_t>(written);
        }
    }
    if (!failed && ftruncate(fd, length) != 0) {
        failed = true;
        error = errno;
    }
    if (close(fd) != 0 && !failed) {
        failed = true;
        error = errno;
    }
    if (failed)
        throw EWriteError(error);
}

void WholeFileWriter::Commit()
{
    if (deferred_) {
        deferred_ = false;
        MakeEffect([path = path_, choice = choice_, bytes = std::move(deferredBytes_), below = foldersBelow_] {
            const SavesMakeFoldersBelow folders(below);
            WholeFileWriter file(path, choice);
            file.Write(bytes.data(), bytes.size());
            file.Commit();
        });
        return;
    }
    if (mode_ == Mode::InPlace)
        return CommitInPlace();
    if (mode_ == Mode::Unnamed && !replacing_ && LinkUnnamed(fd_, target_)) {
        // Nothing had the name: the finished file is linked in under it at once, which fails
        // rather than replace a file made there since. No name of ours exists at any moment,
        // so no signal needs holding back and no rename follows.
        const int fd = fd_;
        fd_ = -1;
        if (close(fd) != 0) {
            const int error = errno;
            unlink(target_.c_str());
            throw EWriteError(error);
        }
        return;
    }
    if (mode_ == Mode::Unnamed) {
        // Linked in under a fresh name and renamed over the target with the terminating signals
        // held back, so no name of ours is ever left behind.
        BlockSignals();
        bool linked = false;
        int linkError = 0;
        for (int attempt = 0; attempt < 16 && !linked; ++attempt) {
            temporary_ = TemporaryIn(FolderOf(target_));
            linked = LinkUnnamed(fd_, temporary_);
            linkError = linked ? 0 : errno;
            if (!linked && linkError != EEXIST)
                break;
        }
        const int fd = fd_;
        fd_ = -1;
        const bool closed = close(fd) == 0;
        const int closeError = closed ? 0 : errno;
        if (!linked) {
            RestoreSignals();
            if (!closed)
                throw EWriteError(closeError);
            throw EFCreateError(path_, linkError);
        }
        mode_ = Mode::Named; // from here on, as a named temporary
        if (!closed) {
            unlink(temporary_.c_str());
            RestoreSignals();
            throw EWriteError(closeError);
        }
    } else {
        const int fd = fd_;
        fd_ = -1;
        if (close(fd) != 0) {
            const int error = errno;
            unlink(temporary_.c_str());
            RestoreSignals();
            throw EWriteError(error); // delayed write errors (NFS, quota) surface here
        }
    }
    const bool renamed = rename(temporary_.c_str(), target_.c_str()) == 0;
    const int renameError = renamed ? 0 : errno;
    if (!renamed)
        unlink(temporary_.c_str());
    RestoreSignals();
    if (!renamed)
        throw EFCreateError(path_, renameError);
}

void WriteWholeFile(const std::string& path, const uint8_t* data, size_t size)
{
    WholeFileWriter file(path);
    file.Write(data, size);
    file.Commit();
}

} // namespace brisvane
