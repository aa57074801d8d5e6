#pragma once
// The breadth-first folder walk shared by the folder-tree commands.
#include <functional>
#include <optional>
#include <string>

#include "FolderQueue.h"
#include "SearchRec.h"
#include "support/FileIdentity.h"
#include "support/OutputNames.h"

namespace brisvane {

// Called for every file entry, that is every entry whose attribute value is not exactly 16.
// Throwing ends the walk: the open listing is closed and the failure passes to the caller.
using FileAction = std::function<void(const std::string& currentDir, const SearchRec& entry)>;

struct WalkHooks {
    std::function<void()> repaint;                          // after the queue is set and after each folder
    std::function<void(const std::string&)> enteringFolder; // before each folder's listing
    // A queued folder (the root too) that could not be opened for listing, with the errno.
    std::function<void(const std::string& folder, int error)> folderNotListed;
    // A folder below the root that is neither entered nor handed to the action (the output
    // folder, so a walk never reads what it writes); `folderLeftOut` hears of it.
    std::optional<FileIdentity> leaveOut;
    std::function<void(const std::string& currentDir, const std::string& name)> folderLeftOut;
};

// Clears `queue`, puts `root` in it and lists queue line after queue line, appending every
// folder entry (value exactly 16, not "." or "..") and handing every file entry to `action`.
// A folder that cannot be listed contributes nothing. The queue keeps every folder afterwards.
// Every folder below the root is entered through the folder it was listed in, never through a
// link, and only while it is the folder that was listed (else it is not listed, with ESTALE).
void WalkFolders(const std::string& root, FolderQueue& queue, const FileAction& action,
                 const WalkHooks& hooks = {});
// The same walk for a caller that has no use for the queue afterwards.
void WalkFolders(const std::string& root, const FileAction& action, const WalkHooks& hooks = {});

} // namespace brisvane
