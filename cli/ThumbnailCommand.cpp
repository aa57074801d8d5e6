// thumbnail [-s SIZE] INPUT OUTPUT: the picture a file manager shows for a Windows program or an
// icon file, run through the freedesktop thumbnailer entry (packaging/brisvane.thumbnailer).
#include <iostream>

#include "Commands.h"
#include "GroupSelection.h"
#include "jobs/Thumbnail.h"
#include "support/WholeFileWriter.h"

namespace brisvane::cli {

int Thumbnail(const CommandLine& line, FailureSubject& subject)
{
    const std::string& input = line.operands[0];
    const std::string& output = line.operands[1];
    subject.Name(input);
    RequireReadableFile(input);
    IconSource source;
    // A choice takes the first group it matches.
    std::optional<std::vector<int>> chosen;
    if (line.ChoosesGroups() && !(chosen = SelectGroups(source, input, line)))
        return ExitFailed;
    const auto png = chosen ? FileThumbnail(source, input, chosen->front(), line.groups.language, line.thumbnailSize)
                            : FileThumbnail(source, input, line.thumbnailSize);
    if (!png) {
        std::cerr << "brisvane-cli: " << input << ": no readable icon\n";
        return ExitFailed;
    }
    subject.Name(output);
    WriteWholeFile(output, png->data(), png->size());
    subject.Clear();
    return ExitOk;
}

} // namespace brisvane::cli
