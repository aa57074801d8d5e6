#pragma once
// The walk's folder queue: one line per folder, read by index and never shortened. A line is kept
// as its parent's line and one name (with the identity the listing saw), so a tree of any depth
// costs memory in proportion to its number of folders, not to the lengths of their paths.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <sys/types.h>
#include <vector>

namespace brisvane {

class FolderQueue {
public:
    static constexpr size_t NoParent = static_cast<size_t>(-1);

    FolderQueue() = default;
    // Lines given whole, each a path of its own.
    FolderQueue(std::initializer_list<std::string> lines);

    size_t size() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }
    void clear() { lines_.clear(); }

    // The path of line i: its parent's path joined with its name.
    std::string operator[](size_t i) const;
    std::vector<std::string> Lines() const;

    size_t AddPath(std::string path);
    // A folder listed in line `parent` as `name`, with the device and inode the listing saw.
    size_t AddChild(size_t parent, std::string name, dev_t device, ino_t inode);

    struct Line {
        size_t parent;  // NoParent for a line given whole
        std::string name;
        dev_t device;
        ino_t inode;
        size_t depth;   // 0 for a line given whole
    };
    const Line& At(size_t i) const { return lines_[i]; }

private:
    std::vector<Line> lines_;
};

bool operator==(const FolderQueue& queue, const std::vector<std::string>& lines);

} // namespace brisvane
