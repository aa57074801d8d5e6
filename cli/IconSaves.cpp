/*
 * Saves one file's icons by one of two routes and counts what goes wrong. Save and SaveChosen both
 * lead into Run, which differs only in whether a list of indexes is given. Run builds callbacks
 * that record each save in RunOutputs, add failures and empty icons to the shared SaveCounts, and
 * report them through an IconLines. With export options it passes them to the group export jobs;
 * otherwise it passes them to the window's save loop, which fills the object's own preview.
 */
#include "IconSaves.h"

namespace brisvane::cli {

// exportAs, file, outputs and counts are kept as references, so they must outlive this object, and
// a later change to the caller's `file` shows in later messages.
IconSaves::IconSaves(const std::optional<ExportOptions>& exportAs, const std::string& file, RunOutputs& outputs,
                     SaveCounts& counts, std::function<void()> beforeMessage)
    : exportAs_(exportAs), file_(file), outputs_(outputs), counts_(counts), beforeMessage_(std::move(beforeMessage))
{
}

IconSaveTally IconSaves::Save(IconSource& source, const FileLocation& sourceFile, int count, int passes,
                              const std::string& outputFolder, const std::string& baseName)
{
    // A null index list makes Run take the whole-file route, and no language is asked for.
    return Run(source, sourceFile, count, passes, nullptr, std::nullopt, outputFolder, baseName);
}

IconSaveTally IconSaves::SaveChosen(IconSource& source, const FileLocation& sourceFile, int count,
                                    const std::vector<int>& indexes, std::optional<uint16_t> language,
                                    const std::string& outputFolder, const std::string& baseName)
{
    // Passes is 0 here because the chosen route is driven by the index list, not by the loop's
    // pass count.
    return Run(source, sourceFile, count, 0, &indexes, language, outputFolder, baseName);
}

IconSaveTally IconSaves::Run(IconSource& source, const FileLocation& sourceFile, int count, int passes,
                             const std::vector<int>* indexes, std::optional<uint16_t> language,
                             const std::string& outputFolder, const std::string& baseName)
{
    // A new IconLines is made on each call, so its line limit applies per file, and End below must
    // close it.
    IconLines lines(file_, outputs_.Verbose(), beforeMessage_);
    // Every icon that leaves nothing to save ends up here: it is counted as unreadable and
    // reported by its index.
    auto nothingSaved = [&](int index, const std::string& what) {
        ++counts_.unreadable;
        lines.Icon(index, what);
    };
    auto saved = [this](const std::string& path) { outputs_.Saved(path, file_); };
    auto savedInSet = [this](const std::string& path, const std::string& set) {
        outputs_.SavedInSet(path, set, file_);
    };
    auto failed = [&](const std::string& path, const std::string& message) {
        ++counts_.failed;
        lines.Failure(path, message);
    };
    IconSaveTally tally;
    if (exportAs_) {
        ExportHooks hooks;
        hooks.saved = saved;
        hooks.savedInSet = savedInSet;
        hooks.failed = failed;
        // Icons with no image, unreadable icons and refused icons are all counted the same way, as
        // unreadable.
        hooks.nothingToWrite = [&](int index) { nothingSaved(index, "no image to write"); };
        hooks.unreadable = nothingSaved;
        hooks.refused = nothingSaved;
        tally = indexes ? ExportChosenGroups(source, sourceFile, *indexes, language, outputFolder, baseName, *exportAs_, hooks)
                        : ExportGroupsOfFile(source, sourceFile, count, outputFolder, baseName, *exportAs_, hooks);
    } else {
        IconSaveHooks hooks;
        // After each pass, an empty preview means the icon gave nothing. Indexes at or past count
        // are not counted, so with count 3 and passes 4, the fourth (index 3) empty pass is no
        // failure.
        hooks.afterPut = [&](int index) {
            if (index < count && preview_.IsEmpty())
                nothingSaved(index, "no readable image");
        };
        hooks.saved = saved;
        hooks.failed = failed;
        tally = indexes ? SaveChosenIcons(source, preview_, sourceFile, outputFolder, baseName, *indexes, language, hooks)
                        : SaveIconsOfFile(source, preview_, sourceFile, outputFolder, baseName, passes, hooks);
    }
    // The icon lines are closed before the input is marked as ended.
    lines.End();
    outputs_.InputEnded();
    return tally;
}

} // namespace brisvane::cli
