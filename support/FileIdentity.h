#pragma once
// What names one file whatever path leads to it: its device and inode, links followed. A save
// under a name that leads to the file being read would destroy that input, and a walk that
// entered the folder it writes into would read its own outputs.
#include <optional>
#include <string>
#include <sys/types.h>

#include "FileLocation.h"

namespace brisvane {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
};

inline bool operator==(const FileIdentity& a, const FileIdentity& b)
{
    return a.device == b.device && a.inode == b.inode;
}

// Nothing when there is no such file (a dangling link included) or it cannot be looked at.
std::optional<FileIdentity> IdentityOf(const std::string& path);
std::optional<FileIdentity> IdentityOf(const FileLocation& location);
std::optional<FileIdentity> IdentityOfDescriptor(int fd);

// Whether a save to `output` would replace or overwrite `input`: the saves follow links and
// replace the file they lead to, and a hard link is the file itself.
bool WritesOver(const std::string& output, const std::optional<FileIdentity>& input);

// What a refused save says, after the output's name.
constexpr const char* OutputIsInputMessage = "is the input file; not written over";

} // namespace brisvane
