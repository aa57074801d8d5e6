#pragma once
// The JSON description of a file's icon groups, for `list --json`. The text is plain ASCII and
// valid JSON whatever the names hold.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "containers/IconIndex.h"

namespace brisvane {

// The "name" member of a group's, cursor's or animation's object: the id, the name as a string,
// or null when it cannot be read. Every string is valid Unicode, which strict readers (jq) insist
// on: a PE name (UTF-16) holding half of a surrogate pair, or an NE name (bytes) that is not
// UTF-8, has U+FFFD for each unit or byte that does not fit, and is followed by its units as
// stored, "nameUtf16": [numbers] or "nameBytes": [numbers], so nothing of it is lost.
std::string NameJson(const ResourceName& name);
// One image's object: {"id", "width", "height", "bits", "format", "size"}.
std::string GroupImageJson(const IconGroup& group, const GroupImage& image);

// One group's object: {"index", "name", "language", "images": [{"id", "width", "height", "bits",
// "format", "size"}...]}; name, language and images are null when the group cannot be read. A
// group of more than MaxGroupEntries entries has null images and an "error" saying so.
std::string GroupJson(int index, const std::optional<IconGroup>& group);

// A group in one of its languages; nothing when that language's data cannot be read.
using LanguageGroup = std::pair<uint16_t, std::optional<IconGroup>>;

// The object above, and "languages": [{"language", "images"}...], every language of the group
// with its own images, first stored first ("images" null when unreadable, with an "error" when
// refused). A name that cannot be read is null while its group is still described.
std::string GroupJson(int index, const std::optional<IconGroup>& group, const std::vector<LanguageGroup>& languages);

} // namespace brisvane
