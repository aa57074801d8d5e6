#pragma once
// pack's choices as written: the list of sizes ("16,32,48") and the hotspot ("X,Y").
#include <optional>
#include <string>
#include <vector>

#include "containers/CursorFile.h"

namespace brisvane {

// What is wrong with the text, or nothing.
std::optional<std::string> SizeListProblem(const std::string& text);
std::optional<std::string> HotspotTextProblem(const std::string& text);
// Both checked above first.
std::vector<int> ParseSizeList(const std::string& text);
Hotspot ParseHotspotText(const std::string& text);

} // namespace brisvane
