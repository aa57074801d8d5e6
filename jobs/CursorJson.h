#pragma once
// The JSON description of a file's cursor groups and animations, for `list --json --cursors`
// and `--animated`: objects shaped as the icon groups' are, each with a "type".
#include <optional>
#include <string>

#include "FileCursors.h"

namespace brisvane {

// {"type": "cursor", "index", "name", "language", "images": [{"id", "width", "height", "bits",
// "format", "size", "hotspot": {"x", "y"}}...]}; name, language and images null when the group
// cannot be read, images null with an "error" for a group above MaxGroupEntries.
std::string CursorGroupJson(int index, const std::optional<CursorGroup>& cursor);

// {"type": "animated-cursor" or "animated-icon", "index", "name", "language", "frames" and
// "steps" (as the header declares them), "rate" (its display rate, 1/60 s), "sequence" and
// "rates" (the steps as read), "frameImages": [{"frame", "images"}...] (images null for a frame
// that is not an icon or cursor file), "skippedFrames", "droppedSteps"}. Name and language come
// from the entry; the rest is null when `animation` is nothing (not an animated cursor file),
// and all but frames, steps and rate are null, with an "error", for an animation refused.
std::string AnimationJson(int index, const AnimationEntry& entry, const std::optional<AnimatedCursor>& animation);

} // namespace brisvane
