/*
 * Cleans and fits path text for display: it trims bytes below 33 from both ends, keeps an
 * all-lower-case spelling only when the file system confirms it names the same file, and shortens
 * a folder path step by step until a caller-supplied test accepts it.
 */
#include "PathText.h"

#include <algorithm>
#include <sys/stat.h>
#include <vector>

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

std::string LowerCasedWhereSame(const std::string& path)
{
    const std::string lowered = LowerCaseLetters(path);
    // When lowering changes nothing there is nothing to compare, so no stat call is made.
    if (lowered == path)
        return path;
    struct stat original, other;
    // Both names must exist and share device and inode; any stat failure keeps the original
    // spelling.
    if (stat(path.c_str(), &original) == 0 && stat(lowered.c_str(), &other) == 0 &&
        original.st_dev == other.st_dev && original.st_ino == other.st_ino)
        return lowered;
    return path;
}

} // namespace brisvane::app

namespace brisvane::app {

std::string ShortenedFolderName(const std::string& folder, const std::function<bool(const std::string&)>& fits)
{
    if (fits(folder) || folder.size() < 2 || folder[0] != '/')
        return folder;
    std::vector<std::string> names;
    for (size_t begin = 1; begin <= folder.size();) {
        const size_t end = std::min(folder.find('/', begin), folder.size());
        names.push_back(folder.substr(begin, end - begin));
        begin = end + 1;
    }
    auto joined = [&](size_t from) {
        std::string text;
        for (size_t i = from; i < names.size(); ++i)
            text += "/" + names[i];
        return text;
    };
    // For /usr/share/tools/icons the candidates run /.../share/tools/icons, /.../tools/icons and
    // /.../icons, then .../icons, then icons.
    for (size_t kept = names.size() - 1; kept >= 1; --kept) {
        const std::string candidate = "/..." + joined(names.size() - kept);
        if (fits(candidate))
            return candidate;
    }
    const std::string withoutRoot = "..." + joined(names.size() - 1);
    if (fits(withoutRoot))
        return withoutRoot;
    return names.back();
}

} // namespace brisvane::app
