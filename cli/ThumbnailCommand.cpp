// thumbnail [-s SIZE] INPUT OUTPUT: the picture a file manager shows for a Windows program or an
// icon file, run through the freedesktop thumbnailer entry (packaging/brisvane.thumbnailer).
// "-" as INPUT reads standard input, as OUTPUT writes the PNG to standard output.
#include <iostream>

#include "CommandInputs.h"
#include "Commands.h"
#include "CursorCommands.h"
#include "GroupSelection.h"
#include "ProcessHeap.h"
#include "jobs/Thumbnail.h"
#include "support/WholeFileWriter.h"
#include "support/PrintableText.h"

namespace brisvane::cli {

// What a thumbnail of a 256 x 256 PNG uses: the file's read chunks, the inflated picture, the
// fitted one and libdeflate's compressor.
constexpr size_t ThumbnailHeap = 640 * 1024;

int Thumbnail(const CommandLine& line, FailureSubject& subject)
{
    PrefaultHeap(ThumbnailHeap);
    const std::string& output = line.operands[1];
    const bool toStandardOutput = output == StandardStreamWord;
    // Refused before the input is read: nothing is taken from a pipe for a picture going nowhere.
    if (toStandardOutput && !StandardOutputTakesPicture())
        return ExitFailed;
    if (!toStandardOutput && RefuseOutputOverInput(output, line.operands[0]))
        return ExitUsage;
    const auto input = CommandInput::Open(line.operands[0], subject);
    if (!input)
        return ExitFailed;
    IconSource source;
    std::optional<std::vector<uint8_t>> png;
    bool animations = false;
    std::optional<int> refusedCursors;
    if (const auto cursors = CursorInput(line, source, *input, animations, refusedCursors)) {
        // A cursor file's one cursor, an animated cursor file's frame shown first.
        const auto chosen = SelectCursors(*cursors, animations, *input, line);
        if (!chosen)
            return ExitFailed;
        if (!chosen->empty())
            png = CursorThumbnail(*cursors, animations, chosen->front(), line.thumbnailSize);
    } else {
        if (const auto refused = RefuseOtherKinds(source, *input))
            return *refused;
        // A choice takes the first group it matches.
        std::optional<std::vector<int>> chosen;
        if (line.ChoosesGroups() && !(chosen = SelectGroups(source, *input, line)))
            return ExitFailed;
        png = chosen ? FileThumbnail(source, input->ReadPath(), chosen->front(), line.groups.language,
                                     line.thumbnailSize)
                     : FileThumbnail(source, input->ReadPath(), line.thumbnailSize);
    }
    if (!png) {
        std::cerr << "brisvane-cli: " << Printable(input->Name()) << ": no readable icon\n";
        return ExitFailed;
    }
    if (toStandardOutput) {
        subject.Clear();
        WriteStandardOutput(png->data(), png->size());
        return ExitOk;
    }
    subject.Name(output);
    WriteWholeFile(output, png->data(), png->size());
    subject.Clear();
    return ExitOk;
}

} // namespace brisvane::cli
