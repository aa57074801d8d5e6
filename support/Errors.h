#pragma once
// The failure classes of the graphics and file layer, each with its fixed English message.
#include <stdexcept>
#include <string>
#include <utility>

namespace brisvane {

// The message is the documented text alone; the reason, where there was one, is kept beside it
// for the command line to add: the errno the system gave, or our own words where the program
// itself refused (a link it would not follow).
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message, int error = 0) : std::runtime_error(message), error_(error) {}
    Exception(const std::string& message, std::string reason)
        : std::runtime_error(message), error_(0), reason_(std::move(reason))
    {
    }
    // The errno behind the failure; 0 when there is none.
    int Error() const { return error_; }
    // The reason in words: the system's text for Error(), or the program's own; empty when none.
    std::string Reason() const;

private:
    int error_;
    std::string reason_;
};

class EFCreateError : public Exception {
public:
    explicit EFCreateError(const std::string& path, int error = 0) : Exception("Cannot create file " + path, error) {}
    EFCreateError(const std::string& path, std::string reason)
        : Exception("Cannot create file " + path, std::move(reason))
    {
    }
};

class EFOpenError : public Exception {
public:
    explicit EFOpenError(const std::string& path, int error = 0) : Exception("Cannot open file " + path, error) {}
};

class EReadError : public Exception {
public:
    EReadError() : Exception("Stream read error") {}
};

class EWriteError : public Exception {
public:
    explicit EWriteError(int error = 0) : Exception("Stream write error", error) {}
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
// The window shows it as it is, in the original's words.
std::string FailureMessage(const std::exception& failure);

// The message, then ": " and its reason where it has one ("Cannot create file a$0.ico: File name
// too long"), as brisvane-cli reports failures.
std::string FailureReport(const std::exception& failure);

// The system's text for an errno value ("No space left on device").
std::string ReasonText(int error);

} // namespace brisvane
