#include "IconSaves.h"

namespace brisvane::cli {

IconSaves::IconSaves(const std::optional<ExportOptions>& exportAs, const std::string& file, RunOutputs& outputs,
                     SaveCounts& counts, std::function<void()> beforeMessage)
    : exportAs_(exportAs), file_(file), outputs_(outputs), counts_(counts), beforeMessage_(std::move(beforeMessage))
{
}

IconSaveTally IconSaves::Save(IconSource& source, const FileLocation& sourceFile, int count, int passes,
                              const std::string& outputFolder, const std::string& baseName)
{
    auto nothingSaved = [this](int index, const char* what) {
        ++counts_.unreadable;
        if (beforeMessage_)
            beforeMessage_();
        ReportIcon(file_, index, what);
    };
    auto saved = [this](const std::string& path) { outputs_.Saved(path, file_); };
    auto failed = [this](const std::string& path, const std::string& message) {
        ++counts_.failed;
        if (beforeMessage_)
            beforeMessage_();
        ReportFailure(path, message);
    };
    if (exportAs_) {
        ExportHooks hooks;
        hooks.saved = saved;
        hooks.failed = failed;
        hooks.nothingToWrite = [&](int index) { nothingSaved(index, "no image to write"); };
        hooks.refused = [&](int index, const std::string& why) { nothingSaved(index, why.c_str()); };
        return ExportGroupsOfFile(source, sourceFile, count, outputFolder, baseName, *exportAs_, hooks);
    }
    IconSaveHooks hooks;
    hooks.afterPut = [&](int index) {
        if (index < count && preview_.IsEmpty())
            nothingSaved(index, "no readable image");
    };
    hooks.saved = saved;
    hooks.failed = failed;
    return SaveIconsOfFile(source, preview_, sourceFile, outputFolder, baseName, passes, hooks);
}

} // namespace brisvane::cli
