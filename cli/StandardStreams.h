#pragma once
// Standard input as a command's input, and standard output as where a picture goes. A pipe
// cannot be read by position, so standard input, and any path named on the command line that is
// no regular file (a FIFO, /dev/stdin, a process substitution, a device), is read whole, up to a
// bound, into a memory file that every reader then opens by name like any other file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

#include "support/FileLocation.h"

namespace brisvane::cli {

// The input word that names standard input, and the output word that names standard output.
constexpr const char* StandardStreamWord = "-";
// How messages name it, and the base of the files extract makes from it.
constexpr const char* StandardInputName = "standard input";
constexpr const char* StandardInputBaseName = "stdin";
// More than this is refused: endless input (cat /dev/zero |) must not take all memory.
constexpr uint64_t StandardInputLimit = uint64_t{256} << 20;

// A stream read whole; the memory file lives as long as this does.
class StreamInput {
public:
    // Standard input. Nothing after saying on stderr why it was not read: a terminal, more than
    // the limit, a read error.
    static std::unique_ptr<StreamInput> ReadStandardInput();
    // What `path` names, opened without waiting and named by the path in messages; a FIFO is
    // waited on until a writer has come, as cat does. Nothing after saying why it was not read, as
    // for standard input; EFOpenError when it cannot be opened.
    static std::unique_ptr<StreamInput> ReadPath(const std::string& path);
    ~StreamInput();
    StreamInput(const StreamInput&) = delete;
    StreamInput& operator=(const StreamInput&) = delete;

    FileLocation Location() const { return FileLocation::Path(path_); }

private:
    explicit StreamInput(int fd);
    static std::unique_ptr<StreamInput> ReadWhole(int from, const std::string& name, bool fifo);
    int fd_;
    std::string path_;
};

// Whether `path` names something to read as a stream: it is there, and neither a regular file nor
// a folder.
bool NamesStream(const std::string& path);

// Whether standard output may take a picture; false after saying on stderr that it is a terminal.
bool StandardOutputTakesPicture();

// Writes the bytes to standard output; main reports it when they do not all get there.
void WriteStandardOutput(const uint8_t* bytes, size_t size);

// std::cout's buffer while it lives: writes to standard output that keep the reason of the first
// one that failed, which errno no longer holds once main finds the stream bad.
class StandardOutputBuffer : public std::streambuf {
public:
    StandardOutputBuffer();
    ~StandardOutputBuffer() override; // gives std::cout its own buffer back
    StandardOutputBuffer(const StandardOutputBuffer&) = delete;
    StandardOutputBuffer& operator=(const StandardOutputBuffer&) = delete;

    // The errno of the first write that failed; 0 while none has.
    int Error() const { return error_; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* bytes, std::streamsize size) override;
    int sync() override;

private:
    bool Put(const char* bytes, size_t size);
    bool Drain();

    std::vector<char> buffer_;
    std::streambuf* previous_;
    int error_ = 0;
};

} // namespace brisvane::cli
