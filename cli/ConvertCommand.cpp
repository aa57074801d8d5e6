#include <iostream>
#include <sys/stat.h>

#include "CommandInputs.h"
#include "Commands.h"
#include "Report.h"
#include "containers/IconSource.h"
#include "jobs/TreeConversion.h"
#include "support/Errors.h"
#include "support/OutputNames.h"
#include "support/PrintableText.h"

namespace brisvane::cli {

// One icon file rendered and saved as the folder-tree conversion would name it, or as OUT says.
int Convert(const CommandLine& line, FailureSubject& subject)
{
    const std::string& icon = line.operands.front();
    const std::string name = BitmapNameFor(NameOf(icon));
    std::string output = line.output.empty() ? name : line.output;
    struct stat info;
    if (!line.output.empty() && (output.back() == '/' || (stat(output.c_str(), &info) == 0 && S_ISDIR(info.st_mode)))) {
        if (!RequireOutputFolder(output))
            return ExitFailed;
        output = JoinPath(output, name);
    }
    if (RefuseOutputOverInput(output, icon))
        return ExitUsage;

    BitmapCanvas buffer;
    subject.Name(icon);
    std::unique_ptr<StreamInput> stream;
    const auto readPath = ReadPathOf(icon, stream);
    if (!readPath)
        return ExitFailed;
    // A program is no icon file, whatever the reader might make of its first bytes; converting one is
    // what a newcomer tries first, so say what to do instead.
    IconSource source;
    const FileKind kind = source.Kind(FileLocation::Path(*readPath));
    if (kind == FileKind::Pe || kind == FileKind::Ne) {
        subject.Clear();
        ReportFailure(icon, std::string(EInvalidGraphic::Icon().what()) + ": " + icon +
                                " is a Windows program, not an icon file: extract its icons first");
        return ExitFailed;
    }
    RenderIconFile(buffer, *readPath, LayoutPreviewWidth, LayoutPreviewHeight);
    subject.Name(output);
    buffer.SaveBitmapFile(output);
    subject.Clear();
    std::cout << Printable(icon) << ": " << Printable(output) << '\n';
    return ExitOk;
}

} // namespace brisvane::cli
