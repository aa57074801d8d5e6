#include "ChooseIconEntry.h"

#include <cstdlib>

namespace brisvane {
namespace {

int32_t ColorsOf(const IconEntrySize& entry)
{
    return entry.colorWord == 0 ? UnlimitedColors : entry.colorWord;
}

// A candidate must be at least as close in this direction, and may be larger than the
// reference only where the current choice is at least as large.
bool CloserInOneDirection(int old, int candidate, int reference)
{
    const int dOld = old - reference;
    const int dNew = candidate - reference;
    return std::abs(dNew) <= std::abs(dOld) && (dNew <= 0 || dNew <= dOld);
}

} // namespace

bool CloserSize(const IconEntrySize& old, const IconEntrySize& candidate, const IconReference& reference)
{
    return CloserInOneDirection(old.width, candidate.width, reference.width) &&
           CloserInOneDirection(old.height, candidate.height, reference.height);
}

size_t ChooseIconEntry(const std::vector<IconEntrySize>& entries, const IconReference& reference)
{
    size_t choice = 0;
    int32_t bestColors = ColorsOf(entries[0]);
    for (size_t i = 1; i < entries.size(); ++i) {
        const int32_t colors = ColorsOf(entries[i]);
        if (colors <= reference.displayColors && colors >= bestColors &&
            CloserSize(entries[choice], entries[i], reference)) {
            choice = i;
            bestColors = colors;
        }
    }
    return choice;
}

} // namespace brisvane
