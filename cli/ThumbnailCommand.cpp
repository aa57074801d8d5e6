// thumbnail [-s SIZE] INPUT OUTPUT: the picture a file manager shows for a Windows program or an
// icon file, run through the freedesktop thumbnailer entry (packaging/brisvane.thumbnailer).
#include <iostream>

#include "Commands.h"
#include "jobs/Thumbnail.h"
#include "support/WholeFileWriter.h"

namespace brisvane::cli {

int Thumbnail(const CommandLine& line, FailureSubject&)
{
    const std::string& input = line.operands[0];
    RequireReadableFile(input);
    IconSource source;
    const auto png = FileThumbnail(source, input, line.thumbnailSize);
    if (!png) {
        std::cerr << "brisvane-cli: " << input << ": no readable icon\n";
        return ExitFailed;
    }
    WriteWholeFile(line.operands[1], png->data(), png->size());
    return ExitOk;
}

} // namespace brisvane::cli
