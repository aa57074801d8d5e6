/*
 * Checks and parses pack's --sizes and --hotspot text. Both go through Numbers, which accepts only
 * comma-separated runs of one to six digits within a range. The Problem functions turn a rejection
 * into a message. The Parse functions dereference Numbers' result, so they must be given only text
 * that the matching Problem function accepted.
 */
#include "PackChoices.h"

#include <algorithm>

#include "images/IconFileWriter.h"

namespace brisvane {
namespace {

// Whole numbers from `least` to `most` separated by commas, no empty ones; nothing otherwise.
std::optional<std::vector<int>> Numbers(const std::string& text, int least, int most)
{
    std::vector<int> numbers;
    size_t at = 0;
    for (;;) {
        // With no comma left, find returns npos and min turns it into text.size(), ending the last
        // field. So "16," ends in an empty field and is rejected, and so is empty text.
        const size_t end = std::min(text.find(',', at), text.size());
        const std::string digits = text.substr(at, end - at);
        // At most 6 digits: no overflow, whatever they are.
        if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        // At most six digits keep the value below 1000000; leading zeros pass, so "016" reads as
        // 16.
        const int value = std::stoi(digits);
        if (value < least || value > most)
            return std::nullopt;
        numbers.push_back(value);
        if (end == text.size())
            return numbers;
        at = end + 1;
    }
}

constexpr int MaxHotspotWord = 65535;

} // namespace

std::optional<std::string> SizeListProblem(const std::string& text)
{
    const auto sizes = Numbers(text, 1, MaxIconSide);
    if (!sizes)
        return "--sizes takes sides from 1 to " + std::to_string(MaxIconSide) + " separated by commas, not " + text;
    // Each size is searched for among those before it, so "16,32,16" gives "--sizes lists 16
    // twice".
    for (size_t i = 0; i < sizes->size(); ++i)
        if (std::find(sizes->begin(), sizes->begin() + static_cast<std::ptrdiff_t>(i), (*sizes)[i]) !=
            sizes->begin() + static_cast<std::ptrdiff_t>(i))
            return "--sizes lists " + std::to_string((*sizes)[i]) + " twice";
    return std::nullopt;
}

std::optional<std::string> HotspotTextProblem(const std::string& text)
{
    const auto words = Numbers(text, 0, MaxHotspotWord);
    // Exactly two numbers, each from 0 to 65535, so the uint16_t casts in ParseHotspotText keep
    // their values.
    if (!words || words->size() != 2)
        return "--hotspot takes X,Y, two whole numbers from 0 to " + std::to_string(MaxHotspotWord) + ", not " + text;
    return std::nullopt;
}

std::vector<int> ParseSizeList(const std::string& text)
{
    return *Numbers(text, 1, MaxIconSide);
}

Hotspot ParseHotspotText(const std::string& text)
{
    const auto words = *Numbers(text, 0, MaxHotspotWord);
    return {static_cast<uint16_t>(words[0]), static_cast<uint16_t>(words[1])};
}

} // namespace brisvane
