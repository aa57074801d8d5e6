#pragma once
// Which icon groups of a file a command takes, and in which language: a name (its ASCII letters
// matched without regard to case, as Windows finds resources), a numeric id, or "#N", the N-th
// group as the plain extraction counts them, from 1: "#1" is the group written as BASE$0. Without a language,
// each group's first stored language, as every command takes by default.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "containers/IconSource.h"

namespace brisvane {

// Longer names are refused before any file is read: no real resource name comes near it.
constexpr size_t MaxGroupNameUnits = 256;

struct GroupChoice {
    enum class By { All, Name, Id, Position };
    By by = By::All;
    std::u16string name;              // By::Name
    uint16_t id = 0;                  // By::Id
    int position = 0;                 // By::Position: the index from 0, one less than N
    std::string text;                 // as given, for messages
    std::optional<uint16_t> language; // nothing: each group's first stored language
};

// What is wrong with a group or language as written, or nothing.
std::optional<std::string> GroupTextProblem(const std::string& text);
std::optional<std::string> LanguageTextProblem(const std::string& text);
// Both checked above first.
GroupChoice ParseGroupText(const std::string& text);
uint16_t ParseLanguageText(const std::string& text);

// Whether a group's name is the one chosen by name or id; an unreadable name is never chosen.
bool NameMatches(const GroupChoice& choice, const ResourceName& name);

// A name as a message shows it: the id, the NE bytes, or the UTF-16 name as UTF-8 (an unpaired
// surrogate as U+FFFD).
std::string NameText(const ResourceName& name);

struct ChosenGroups {
    std::vector<int> indexes;         // matched and stored in the language: the ones to run
    std::vector<int> withoutLanguage; // matched but not stored in the language
};

// The groups of `file` the choice takes, in file order.
ChosenGroups ChooseGroups(IconSource& source, const FileLocation& file, const GroupChoice& choice);

} // namespace brisvane
