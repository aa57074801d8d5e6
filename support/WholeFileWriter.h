#pragma once
// Writes a file whole or not at all: the bytes go to an unnamed temporary file in the target's
// folder (a named one, with an unpredictable name, where the file system has no unnamed ones),
// which takes the target's place only once everything reached it (linked in under the target's
// name when nothing has it, else renamed over it). A failure never leaves a partial or emptied
// file, never touches an earlier file of that name, and an interrupt or termination signal never
// leaves a temporary behind (SIGKILL between link and rename can).
// While effects are deferred (DeferredEffects.h) the bytes are kept and the save is one effect.
// Under SavesMakeFoldersBelow (MakeFolders.h) the target's missing folders are made first.
// Where no temporary can be made but the target may be written, it is overwritten in place once
// its new length is reserved, the terminating signals held until it is done; then only an I/O
// error part-way (or SIGKILL) can leave it part written.
// A link in a sticky folder that others may write to is followed only when it is the caller's or
// the folder owner's, as the kernel's protected_symlinks rule has it.
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace brisvane {

// How the temporary file is made. Every save takes the defaults; the tests also go the way a file
// system without unnamed files makes us go, and choose the names tried first.
struct TemporaryFileChoice {
    bool unnamedFirst = true;                // false: a named temporary straight away
    std::function<uint64_t()> nameNumber;    // the number in a temporary's name; empty: random
};

class WholeFileWriter {
public:
    // Makes the temporary file. The target must be absent or a regular file the user may write
    // (a symbolic link is followed, by the rule above); otherwise throws EFCreateError with `path`.
    explicit WholeFileWriter(const std::string& path, TemporaryFileChoice choice = {});
    ~WholeFileWriter(); // drops the temporary file unless committed
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    // Throws EWriteError when fewer bytes reach the file than were handed over.
    void Write(const uint8_t* data, size_t size);
    // Puts the file in place of the target. Throws EWriteError or EFCreateError.
    void Commit();

private:
    enum class Mode { Unnamed, Named, InPlace };

    bool OpenUnnamed(const std::string& folder);
    bool OpenNamed(const std::string& folder);
    void BlockSignals();
    void RestoreSignals();
    void CommitInPlace();
    std::string TemporaryIn(const std::string& folder) const;

    std::string path_;   // as the caller named it, for messages
    std::string target_; // the file that gets replaced, links resolved
    std::string temporary_;
    TemporaryFileChoice choice_;
    Mode mode_ = Mode::Unnamed;
    bool replacing_ = false; // the target existed when the save began
    int fd_ = -1;
    int openError_ = 0; // why no temporary could be made
    std::vector<uint8_t> inPlaceBytes_; // written over the target at the end
    bool signalsBlocked_ = false;
    bool deferred_ = false;
    std::vector<uint8_t> deferredBytes_;
    std::string foldersBelow_; // where the deferred save makes its folders (MakeFolders.h)
    sigset_t previousMask_{};
};

// Convenience: the whole job for bytes that are already built.
void WriteWholeFile(const std::string& path, const uint8_t* data, size_t size);

} // namespace brisvane
