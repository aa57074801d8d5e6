#include "StandardStreams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "support/Errors.h"
#include "support/PrintableText.h"

namespace brisvane::cli {

namespace {

bool WriteAll(int fd, const uint8_t* bytes, size_t size)
{
    while (size > 0) {
        const ssize_t put = write(fd, bytes, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        bytes += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

void Say(const std::string& message)
{
    std::cerr << "brisvane-cli: " + Printable(message) + '\n';
}

// Waits until `fd` has something to read, or its writer hung up; false when the wait failed.
bool WaitForBytes(int fd, bool& hungUp)
{
    pollfd wait{fd, POLLIN, 0};
    while (poll(&wait, 1, -1) < 0)
        if (errno != EINTR)
            return false;
    hungUp = (wait.revents & POLLHUP) != 0;
    return true;
}

} // namespace

StreamInput::StreamInput(int fd) : fd_(fd), path_("/proc/self/fd/" + std::to_string(fd)) {}

StreamInput::~StreamInput()
{
    close(fd_);
}

std::unique_ptr<StreamInput> StreamInput::ReadStandardInput()
{
    // Closed, its number would go to the memory file below, which would then read itself.
    if (!isatty(STDIN_FILENO) && fcntl(STDIN_FILENO, F_GETFD) < 0) {
        Say(std::string(StandardInputName) + ": " + std::strerror(errno));
        return nullptr;
    }
    return ReadWhole(STDIN_FILENO, StandardInputName, false);
}

std::unique_ptr<StreamInput> StreamInput::ReadPath(const std::string& path)
{
    // Without waiting: a FIFO opens before its writer comes, a serial line without its carrier.
    const int from = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (from < 0)
        throw EFOpenError(path);
    struct stat info;
    const bool fifo = fstat(from, &info) == 0 && S_ISFIFO(info.st_mode);
    auto input = ReadWhole(from, path, fifo);
    close(from);
    return input;
}

// Reads `from` to its end into a memory file. A terminal is refused: nobody types an executable,
// it is a forgotten file name, and reading would wait. `fifo`: an end before any byte may only
// mean no writer has come yet, which is waited for.
std::unique_ptr<StreamInput> StreamInput::ReadWhole(int from, const std::string& name, bool fifo)
{
    if (isatty(from)) {
        Say(name + " is a terminal; name a file or pipe one in");
        return nullptr;
    }
    const int fd = memfd_create("brisvane-stdin", MFD_CLOEXEC);
    if (fd < 0) {
        Say(name + ": " + std::strerror(errno));
        return nullptr;
    }
    std::unique_ptr<StreamInput> input(new StreamInput(fd));
    std::vector<uint8_t> buffer(64 * 1024);
    uint64_t total = 0;
    bool hungUp = false;
    for (;;) {
        const ssize_t got = read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        const bool waitForWriter = got == 0 && fifo && total == 0 && !hungUp;
        if ((got < 0 && errno == EAGAIN) || waitForWriter) {
            if (WaitForBytes(from, hungUp))
                continue;
        }
        if (got < 0 || waitForWriter) {
            Say(name + ": " + std::strerror(errno));
            return nullptr;
        }
        if (got == 0)
            return input;
        total += static_cast<uint64_t>(got);
        if (total > StandardInputLimit) {
            Say(name + ": more than " + std::to_string(StandardInputLimit >> 20) + " MiB; give a file instead");
            return nullptr;
        }
        if (!WriteAll(fd, buffer.data(), static_cast<size_t>(got))) {
            Say(name + ": " + std::strerror(errno));
            return nullptr;
        }
    }
}

bool NamesStream(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

bool StandardOutputTakesPicture()
{
    if (!isatty(STDOUT_FILENO))
        return true;
    Say("standard output is a terminal; no picture written there (redirect it or pipe it on)");
    return false;
}

void WriteStandardOutput(const uint8_t* bytes, size_t size)
{
    std::cout.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

StandardOutputBuffer::StandardOutputBuffer() : buffer_(64 * 1024), previous_(std::cout.rdbuf(this))
{
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

StandardOutputBuffer::~StandardOutputBuffer()
{
    Drain();
    std::cout.rdbuf(previous_);
}

bool StandardOutputBuffer::Put(const char* bytes, size_t size)
{
    if (error_)
        return false;
    errno = 0;
    if (!WriteAll(STDOUT_FILENO, reinterpret_cast<const uint8_t*>(bytes), size)) {
        error_ = errno ? errno : EIO;
        return false;
    }
    return true;
}

bool StandardOutputBuffer::Drain()
{
    const size_t held = static_cast<size_t>(pptr() - pbase());
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return held == 0 || Put(buffer_.data(), held);
}

StandardOutputBuffer::int_type StandardOutputBuffer::overflow(int_type c)
{
    if (!Drain())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize StandardOutputBuffer::xsputn(const char* bytes, std::streamsize size)
{
    const auto room = static_cast<std::streamsize>(epptr() - pptr());
    if (size <= room) {
        std::copy_n(bytes, size, pptr());
        pbump(static_cast<int>(size));
        return size;
    }
    // More than the buffer holds: what it holds first, then the rest in one write.
    if (!Drain() || !Put(bytes, static_cast<size_t>(size)))
        return 0;
    return size;
}

int StandardOutputBuffer::sync()
{
    return Drain() ? 0 : -1;
}

} // namespace brisvane::cli
