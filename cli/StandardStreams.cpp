#include "StandardStreams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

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
    std::cerr << "brisvane-cli: " + message + '\n';
}

} // namespace

StandardInput::StandardInput(int fd) : fd_(fd), path_("/proc/self/fd/" + std::to_string(fd)) {}

StandardInput::~StandardInput()
{
    close(fd_);
}

std::unique_ptr<StandardInput> StandardInput::Read()
{
    // Nobody types an executable: a terminal here is a forgotten file name, and reading would wait.
    if (isatty(STDIN_FILENO)) {
        Say("standard input is a terminal; name a file or pipe one in");
        return nullptr;
    }
    // Closed, its number would go to the memory file below, which would then read itself.
    if (fcntl(STDIN_FILENO, F_GETFD) < 0) {
        Say(std::string(StandardInputName) + ": " + std::strerror(errno));
        return nullptr;
    }
    const int fd = memfd_create("brisvane-stdin", MFD_CLOEXEC);
    if (fd < 0) {
        Say(std::string(StandardInputName) + ": " + std::strerror(errno));
        return nullptr;
    }
    std::unique_ptr<StandardInput> input(new StandardInput(fd));
    std::vector<uint8_t> buffer(64 * 1024);
    uint64_t total = 0;
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            Say(std::string(StandardInputName) + ": " + std::strerror(errno));
            return nullptr;
        }
        if (got == 0)
            return input;
        total += static_cast<uint64_t>(got);
        if (total > StandardInputLimit) {
            Say(std::string(StandardInputName) + ": more than " + std::to_string(StandardInputLimit >> 20) +
                " MiB; give a file instead");
            return nullptr;
        }
        if (!WriteAll(fd, buffer.data(), static_cast<size_t>(got))) {
            Say(std::string(StandardInputName) + ": " + std::strerror(errno));
            return nullptr;
        }
    }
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
