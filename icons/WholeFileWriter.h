#pragma once
// Writes a file whole or not at all: the bytes go to a temporary file in the target's folder,
// which is renamed over the target only once everything reached it. A failure never leaves a
// partial or emptied file, and never touches an earlier file of that name.
#include <cstddef>
#include <cstdint>
#include <string>

namespace brisvane {

class WholeFileWriter {
public:
    // Makes the temporary file. The target must be absent or a regular file the user may write
    // (a symbolic link is followed); otherwise throws EFCreateError with `path`.
    explicit WholeFileWriter(const std::string& path);
    ~WholeFileWriter(); // drops the temporary file unless committed
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    // Throws EWriteError when fewer bytes reach the file than were handed over.
    void Write(const uint8_t* data, size_t size);
    // Puts the file in place of the target. Throws EWriteError or EFCreateError.
    void Commit();

private:
    std::string path_;     // as the caller named it, for messages
    std::string target_;   // the file that gets replaced, links resolved
    std::string temporary_;
    int fd_ = -1;
};

// Convenience: the whole job for bytes that are already built.
void WriteWholeFile(const std::string& path, const uint8_t* data, size_t size);

} // namespace brisvane
