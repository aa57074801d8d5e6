/*
 * Stores the walk's folder lines and rebuilds a line's full path on demand by following parent
 * indices up to a line given whole. The lines themselves are appended only, through AddPath and
 * AddChild.
 */
#include "FolderQueue.h"

#include <utility>


namespace brisvane {

FolderQueue::FolderQueue(std::initializer_list<std::string> lines)
{
    for (const std::string& line : lines)
        AddPath(line);
}

std::string FolderQueue::operator[](size_t i) const
{
    std::vector<const std::string*> names;
    size_t length = 0;
    // Names are collected from the line up to its root, so they come out in reverse; `length`
    // counts each name plus one separator.
    for (size_t at = i; at != NoParent; at = lines_[at].parent) {
        names.push_back(&lines_[at].name);
        length += lines_[at].name.size() + 1;
    }
    std::string path;
    path.reserve(length);
    path = *names.back();
    for (auto name = names.rbegin() + 1; name != names.rend(); ++name) {
        // A separator is added only when the path so far does not already end in one, so root "/"
        // with child "bin" gives "/bin", not "//bin".
        if (path.empty() || path.back() != '/')
            path += '/';
        path += **name;
    }
    return path;
}

std::vector<std::string> FolderQueue::Lines() const
{
    std::vector<std::string> lines;
    lines.reserve(size());
    for (size_t i = 0; i < size(); ++i)
        lines.push_back((*this)[i]);
    return lines;
}

size_t FolderQueue::AddPath(std::string path)
{
    // A line given whole has no identity to check and depth 0.
    lines_.push_back({NoParent, std::move(path), 0, 0, 0});
    return lines_.size() - 1;
}

size_t FolderQueue::AddChild(size_t parent, std::string name, dev_t device, ino_t inode)
{
    lines_.push_back({parent, std::move(name), device, inode, lines_[parent].depth + 1});
    return lines_.size() - 1;
}

// Compares the rebuilt paths, so lines stored differently but giving the same paths are equal.
bool operator==(const FolderQueue& queue, const std::vector<std::string>& lines)
{
    return queue.Lines() == lines;
}

} // namespace brisvane
