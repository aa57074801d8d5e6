#pragma once
// UTF-8 read strictly and written from code points, and UTF-16 both ways: for resource names,
// which are UTF-16 in a PE, and for what a user types and reads.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace brisvane {

// The length of the valid UTF-8 sequence at `at` and its code point, or 0 when there is none:
// no overlong forms, no surrogates, nothing above U+10FFFF.
size_t Utf8Sequence(const std::string& bytes, size_t at, uint32_t& point);

void AppendUtf8(std::string& out, uint32_t point);

// Nothing when the bytes are not valid UTF-8.
std::optional<std::u16string> Utf16OfUtf8(const std::string& text);
// An unpaired surrogate becomes U+FFFD.
std::string Utf8OfUtf16(const std::u16string& text);

} // namespace brisvane
