#include <iostream>
#include <sys/stat.h>

#include "Arguments.h"
#include "Commands.h"
#include "Report.h"
#include "jobs/TreeConversion.h"
#include "support/Errors.h"
#include "support/OutputNames.h"

namespace brisvane::cli {

// One icon file rendered and saved as the folder-tree conversion would name it, or as OUT says.
int Convert(const std::vector<std::string>& args)
{
    const auto parsed = ParseJobArguments("convert", "ICO", args);
    if (!parsed)
        return ExitUsage;
    const std::string& icon = parsed->input;
    const std::string name = BitmapNameFor(NameOf(icon));
    std::string output = parsed->output.empty() ? name : parsed->output;
    struct stat info;
    if (!parsed->output.empty() && (output.back() == '/' || (stat(output.c_str(), &info) == 0 && S_ISDIR(info.st_mode)))) {
        if (!RequireOutputFolder(output))
            return ExitFailed;
        output = JoinPath(output, name);
    }

    TBitmapBuffer buffer;
    try {
        RenderIconFile(buffer, icon, LayoutPreviewWidth, LayoutPreviewHeight);
    } catch (const std::exception& failure) {
        ReportFailure(icon, FailureMessage(failure));
        return ExitFailed;
    }
    try {
        buffer.SaveBitmapFile(output);
    } catch (const std::exception& failure) {
        ReportFailure(output, FailureMessage(failure));
        return ExitFailed;
    }
    std::cout << icon << ": " << output << '\n';
    return ExitOk;
}

} // namespace brisvane::cli
