#include "PathText.h"

#include <sys/stat.h>

namespace brisvane::app {

std::string TrimControlCharacters(const std::string& text)
{
    auto isControl = [](char c) { return static_cast<unsigned char>(c) < 33; };
    size_t begin = 0, end = text.size();
    while (begin < end && isControl(text[begin]))
        ++begin;
    while (end > begin && isControl(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::string LowerCaseLetters(const std::string& text)
{
    std::string lowered = text;
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
}

std::string LowerCasedWhereSame(const std::string& path)
{
    const std::string lowered = LowerCaseLetters(path);
    if (lowered == path)
        return path;
    struct stat original, other;
    if (stat(path.c_str(), &original) == 0 && stat(lowered.c_str(), &other) == 0 &&
        original.st_dev == other.st_dev && original.st_ino == other.st_ino)
        return lowered;
    return path;
}

} // namespace brisvane::app
