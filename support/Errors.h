#pragma once
// The failure classes of the graphics and file layer, each with its fixed English message.
#include <stdexcept>
#include <string>

namespace brisvane {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

class EFCreateError : public Exception {
public:
    explicit EFCreateError(const std::string& path) : Exception("Cannot create file " + path) {}
};

class EFOpenError : public Exception {
public:
    explicit EFOpenError(const std::string& path) : Exception("Cannot open file " + path) {}
};

class EReadError : public Exception {
public:
    EReadError() : Exception("Stream read error") {}
};

class EWriteError : public Exception {
public:
    EWriteError() : Exception("Stream write error") {}
};

class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
    static EInvalidGraphic Icon() { return EInvalidGraphic("Icon image is not valid"); }
    static EInvalidGraphic Bitmap() { return EInvalidGraphic("Bitmap image is not valid"); }
};

class EOutOfResources : public Exception {
public:
    EOutOfResources() : Exception("Out of system resources") {}
    using Exception::Exception;
};

class EOutOfMemory : public Exception {
public:
    EOutOfMemory() : Exception("Out of memory") {}
};

// The message a catch-all edge shows for any failure; std::bad_alloc reads as "Out of memory".
std::string FailureMessage(const std::exception& failure);

} // namespace brisvane
