/*
 * Derives each listed entry's attribute value and size from lstat data that is fetched lazily.
 * Info calls fstatat once per record, relative to the listing's folder descriptor and without
 * following links, and caches the result; Attr, Size and LinksToFolder all read through it. An
 * entry that has vanished yields 0 from Attr and Size.
 */
#include "SearchRec.h"

#include <fcntl.h>

namespace brisvane {

int32_t AttributeValue(const std::string& name, const struct stat& info, dev_t parentDevice)
{
    int32_t value = 0;
    if (S_ISDIR(info.st_mode)) {
        value |= attributes::Directory;
        if (info.st_dev != parentDevice)
            value |= attributes::ReparsePoint; // a mount point: the walk stays on its file system
    } else if (S_ISLNK(info.st_mode)) {
        value |= attributes::ReparsePoint;
    } else if (!S_ISREG(info.st_mode)) {
        value |= attributes::System;
    }
    // Read-only only when no write bit is set for owner, group or others: mode 0444 qualifies,
    // 0644 does not.
    if ((info.st_mode & 0222) == 0)
        value |= attributes::ReadOnly;
    // The size check excludes "." itself; the comparison excludes "..".
    if (name.size() > 1 && name[0] == '.' && name != "..")
        value |= attributes::Hidden;
    return value;
}

int32_t SizeValue(const struct stat& info)
{
    // Keeps only the low 32 bits, so a 3221225472-byte file comes out as -1073741824.
    return S_ISREG(info.st_mode) ? static_cast<int32_t>(static_cast<uint32_t>(info.st_size)) : 0;
}

SearchRec::SearchRec(int folderFd, dev_t folderDevice, std::string name)
    : Name(std::move(name)), folderFd_(folderFd), folderDevice_(folderDevice)
{
}

const struct stat* SearchRec::Info() const
{
    // Because looked_ is set even when fstatat fails, a vanished entry is not stat'ed again.
    if (!looked_) {
        looked_ = true;
        struct stat info;
        if (fstatat(folderFd_, Name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
            info_ = info;
    }
    return info_ ? &*info_ : nullptr;
}

int32_t SearchRec::Attr() const
{
    const struct stat* info = Info();
    // An entry gone since the listing is no folder to enter; the file action meets its absence.
    return info ? AttributeValue(Name, *info, folderDevice_) : 0;
}

bool SearchRec::LinksToFolder() const
{
    const struct stat* info = Info();
    struct stat target;
    // The second fstatat passes no flags, so it follows the link to test what the link leads to.
    return info && S_ISLNK(info->st_mode) && fstatat(folderFd_, Name.c_str(), &target, 0) == 0 &&
           S_ISDIR(target.st_mode);
}

int32_t SearchRec::Size() const
{
    const struct stat* info = Info();
    return info ? SizeValue(*info) : 0;
}

} // namespace brisvane
