// pack OUT IMAGE...: an icon (OUT.ico) or cursor (OUT.cur) file of PNG pictures and of the images
// of icon and cursor files, written whole or not at all, never over one of its inputs. OUT "-"
// writes the file to standard output: a cursor file when --hotspot is given, else an icon file.
#include <cerrno>
#include <iostream>
#include <optional>
#include <string>
#include <strings.h>

#include "CommandInputs.h"
#include "Commands.h"
#include "ProcessHeap.h"
#include "Report.h"
#include "containers/CursorFile.h"
#include "jobs/Pack.h"
#include "support/Errors.h"
#include "support/PositionalFile.h"
#include "support/WholeFileWriter.h"
#include "support/PrintableText.h"

namespace brisvane::cli {
namespace {

// What packing a 256 x 256 PNG to the seven usual sizes uses: the file, its picture, the
// averaging's sums, the pictures made and their blocks, and the file assembled.
constexpr size_t PackHeap = 1024 * 1024;

// The ending of OUT's file name, in any case: ".ico", ".cur", or empty for another.
std::string EndingOf(const std::string& output)
{
    if (output.size() < 4)
        return {};
    const std::string ending = output.substr(output.size() - 4);
    for (const char* known : {".ico", ".cur"})
        if (strcasecmp(ending.c_str(), known) == 0)
            return known;
    return {};
}

// Whether OUT's file name is its ending alone (".ico", "icons/.cur"): a name left out, not a
// file meant to be hidden.
bool NothingBeforeTheEnding(const std::string& output)
{
    return output.size() == 4 || output[output.size() - 5] == '/';
}

// The kind of file OUT names by its ending, once OutputProblem has found none.
DirectoryFileType TypeOf(const std::string& output, bool hotspot)
{
    if (output == StandardStreamWord)
        return hotspot ? DirectoryFileType::Cursor : DirectoryFileType::Icon;
    return EndingOf(output) == ".ico" ? DirectoryFileType::Icon : DirectoryFileType::Cursor;
}

// Why OUT names no file pack writes, or nothing.
std::optional<std::string> OutputProblem(const std::string& output)
{
    if (output == StandardStreamWord)
        return std::nullopt;
    if (EndingOf(output).empty())
        return "pack writes .ico and .cur files: " + output + " ends in neither";
    if (NothingBeforeTheEnding(output))
        return "pack writes .ico and .cur files: " + output + " has no name before its ending";
    return std::nullopt;
}

// -v: each entry of the file made, read back from its bytes as any reader sees it: its size, how it
// is stored, and a cursor's hotspot (scaled from the largest image's with --sizes).
void DescribeEntries(const std::vector<uint8_t>& bytes, const std::string& name, std::ostream& out)
{
    const auto file = ReadIconOrCursorFile(std::make_shared<MemoryByteSource>(ByteView(bytes.data(), bytes.size())));
    if (!file)
        return;
    for (size_t i = 0; i < file->group.images.size(); ++i) {
        const auto info = DescribeImage(file->group, file->group.images[i]);
        if (!info)
            continue;
        out << Printable(name) << ": " << info->width << 'x' << info->height << (info->isPng ? " png" : " bmp");
        if (i < file->hotspots.size())
            out << ", hotspot " << file->hotspots[i].x << ',' << file->hotspots[i].y;
        out << '\n';
    }
}

int Refused(const PackRefusal& refusal)
{
    const std::string message = refusal.Input().empty() ? refusal.what() : refusal.Input() + ": " + refusal.what();
    if (refusal.Usage()) {
        ReportUsageError(message);
        return ExitUsage;
    }
    std::cerr << "brisvane-cli: " << Printable(message) << '\n';
    return ExitFailed;
}

} // namespace

int Pack(const CommandLine& line, FailureSubject& subject)
{
    PrefaultHeap(PackHeap);
    const std::string& output = line.operands.front();
    const std::vector<std::string> words(line.operands.begin() + 1, line.operands.end());
    PackOptions options = line.pack;
    if (const auto problem = OutputProblem(output)) {
        ReportUsageError(*problem);
        return ExitUsage;
    }
    options.type = TypeOf(output, options.hotspot.has_value());
    if (options.type == DirectoryFileType::Icon && options.hotspot) {
        ReportUsageError("--hotspot is a cursor's: " + output + " is an icon file");
        return ExitUsage;
    }
    const bool toStandardOutput = output == StandardStreamWord;
    // Refused before any input is read: nothing is taken from a pipe for a file going nowhere.
    if (toStandardOutput && !StandardOutputTakesPicture())
        return ExitFailed;
    if (!toStandardOutput)
        for (const std::string& word : words)
            if (RefuseOutputOverInput(output, word))
                return ExitUsage;

    std::vector<CommandInput> inputs; // a stream's memory file lives as long as its input
    std::vector<PackImage> images;
    uint64_t read = 0;
    try {
        for (const std::string& word : words) {
            auto input = CommandInput::Open(word, subject);
            if (!input)
                return ExitFailed;
            inputs.push_back(*input);
            const auto file = PositionalFile::Open(FileLocation::Path(input->ReadPath()));
            if (!file)
                throw EFOpenError(input->Name(), errno);
            if ((read += file->Size()) > MaxPackedBytes)
                throw PackRefusal(input->Name(),
                                  "the inputs are above " + std::to_string(MaxPackedBytes >> 20) + " MiB", false);
            for (PackImage& image : ReadPackInput(file, input->Name()))
                images.push_back(std::move(image));
        }
        subject.Clear();
        const std::vector<uint8_t> bytes = PackImages(images, options);
        if (toStandardOutput) {
            WriteStandardOutput(bytes.data(), bytes.size());
            if (line.verbose)
                DescribeEntries(bytes, "standard output", std::cerr);
            return ExitOk;
        }
        subject.Name(output);
        WriteWholeFile(output, bytes.data(), bytes.size());
        if (line.verbose)
            DescribeEntries(bytes, output, std::cout);
    } catch (const PackRefusal& refusal) {
        return Refused(refusal);
    }
    subject.Clear();
    return ExitOk;
}

} // namespace brisvane::cli
