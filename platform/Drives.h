#pragma once
// What the folder chooser's drive box lists on this machine.
#include <string>
#include <vector>

namespace brisvane::platform {

// "/" first, then the home folder, then every mounted volume that holds folders of its own (no
// proc, sys, dev or run trees, no single files bound into a container), each once.
std::vector<std::string> Drives();

// The drive `folder` lies on: the longest of `drives` that is the folder or one of its parents.
std::string DriveOf(const std::string& folder, const std::vector<std::string>& drives);

} // namespace brisvane::platform
