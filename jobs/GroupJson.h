#pragma once
// The JSON description of a file's icon groups, for `list --json`. The text is plain ASCII and
// valid JSON whatever the names hold.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "containers/IconIndex.h"

namespace brisvane {

// A PE name (UTF-16 as stored) as a JSON string: every code unit outside printable ASCII as
// \uXXXX, so an unpaired surrogate stays exactly what was stored.
std::string JsonStringOfUtf16(const std::u16string& text);

// An NE name (bytes) as a JSON string: valid UTF-8 as its characters, and each byte that is not
// part of valid UTF-8 as U+DC80 to U+DCFF (\udc80 to \udcff), the "surrogateescape" convention,
// which no valid UTF-8 can produce; so the bytes can always be recovered.
std::string JsonStringOfBytes(const std::string& bytes);

// A name as "name" shows it: the id, the name as a string, or null when it cannot be read.
std::string ResourceNameJson(const ResourceName& name);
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
