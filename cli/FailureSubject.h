#pragma once
// What a failure that ends a command is about. A command names the path it works on as it goes;
// main, the one place that catches, then reports "brisvane-cli: PATH: message", or the message
// alone when no path is named.
#include <optional>
#include <string>

namespace brisvane::cli {

class FailureSubject {
public:
    void Name(const std::string& path) { path_ = path; }
    void Clear() { path_.reset(); }
    const std::optional<std::string>& Path() const { return path_; }

private:
    std::optional<std::string> path_;
};

} // namespace brisvane::cli
