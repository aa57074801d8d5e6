/*
 * Builds and takes apart path strings by their last "/" and by their first or last ".", working on
 * bytes, so any encoding passes through. Output names join a folder, a base and an index.
 */
#include "OutputNames.h"

namespace brisvane {

std::string LowerCaseLetters(const std::string& text)
{
    std::string lowered = text;
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

std::string NameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // For "/a" the slash is at 0, so the root "/" is returned rather than an empty folder; "x/y/z"
    // gives "x/y".
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path)
{
    const std::string name = NameOf(path);
    // Everything before the first "."; a name without one has an empty base ($0.ico, $1.ico...).
    const auto dot = name.find('.');
    return dot == std::string::npos ? std::string() : name.substr(0, dot);
}

std::string WithoutTrailingSlash(const std::string& folder)
{
    if (!folder.empty() && folder.back() == '/')
        return folder.substr(0, folder.size() - 1);
    return folder;
}

std::string JoinPath(const std::string& dir, const std::string& name)
{
    // An empty dir still gains the separator, so JoinPath("", "a") gives "/a".
    return (!dir.empty() && dir.back() == '/' ? dir : dir + "/") + name;
}

std::string IconFileName(const std::string& folder, const std::string& base, int index)
{
    // IconFileName("out", "app", 2) gives "out/app$2.ico"; a folder that ends in "/" would give
    // "out//app$2.ico".
    return folder + "/" + base + "$" + std::to_string(index) + ".ico";
}

std::string LowerExtension(const std::string& name)
{
    const auto dot = name.rfind('.');
    if (dot == std::string::npos)
        return {};
    // The last dot, unlike BaseNameOf's first: "a.tar.GZ" gives "gz", and a name ending in "."
    // gives an empty extension, which ExtensionAccepted rejects.
    return LowerCaseLetters(name.substr(dot + 1));
}

bool ExtensionAccepted(const std::string& fileExt, const std::string& extensionList)
{
    return !fileExt.empty() && extensionList.find(fileExt) != std::string::npos;
}

} // namespace brisvane
