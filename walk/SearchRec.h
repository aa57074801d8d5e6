#pragma once
// One entry of a folder listing as the walk hands it on: its name, and its attribute value and
// size derived from the file system only when somebody asks for them.
#include <cstdint>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace brisvane {

namespace attributes {
constexpr int32_t ReadOnly = 1;
constexpr int32_t Hidden = 2;
constexpr int32_t System = 4;
constexpr int32_t Directory = 16;
constexpr int32_t ReparsePoint = 1024;
} // namespace attributes

// The attribute value of an entry from its lstat information: directory 16, read-only 1 when no
// one may write it, hidden 2 for a name starting with "." (not "." or ".."), reparse point 1024
// for a symbolic link or a folder on another device than its parent, system 4 for sockets,
// FIFOs and devices.
int32_t AttributeValue(const std::string& name, const struct stat& info, dev_t parentDevice);

// The low 32 bits of a regular file's size, taken as signed; 0 for every other entry.
int32_t SizeValue(const struct stat& info);

class SearchRec {
public:
    SearchRec(int folderFd, dev_t folderDevice, std::string name);

    const std::string Name;

    int32_t Attr() const;
    int32_t Size() const;
    // The open folder the entry was listed in, valid while the file action runs.
    int FolderFd() const { return folderFd_; }
    // The same entry, with what lstat said of it, reached through another descriptor of its
    // folder: one that stays open after the walk has moved on.
    SearchRec InFolder(int folderFd) const
    {
        SearchRec copy(*this);
        copy.folderFd_ = folderFd;
        return copy;
    }
    // A symbolic link that leads to a folder: a folder the walk does not enter.
    bool LinksToFolder() const;
    // What lstat said of the entry; nullptr when it vanished.
    const struct stat* Info() const;

private:
    int folderFd_;
    dev_t folderDevice_;
    mutable std::optional<struct stat> info_;
    mutable bool looked_ = false;

};

} // namespace brisvane
