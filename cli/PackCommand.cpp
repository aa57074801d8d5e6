// pack OUT IMAGE...: an icon (OUT.ico) or cursor (OUT.cur) file of PNG pictures and of the images
// of icon and cursor files, written whole or not at all, never over one of its inputs. OUT "-"
// writes the file to standard output: a cursor file when --hotspot is given, else an icon file.
#include <cerrno>
#include <iostream>
#include <strings.h>

#include "CommandInputs.h"
#include "Commands.h"
#include "ProcessHeap.h"
#include "Report.h"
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

bool EndsWith(const std::string& name, const char* end)
{
    const size_t length = std::char_traits<char>::length(end);
    return name.size() > length && strcasecmp(name.c_str() + name.size() - length, end) == 0;
}

// The kind of file OUT names by its ending; nothing for another ending.
std::optional<DirectoryFileType> TypeOf(const std::string& output, bool hotspot)
{
    if (output == StandardStreamWord)
        return hotspot ? DirectoryFileType::Cursor : DirectoryFileType::Icon;
    if (EndsWith(output, ".ico"))
        return DirectoryFileType::Icon;
    if (EndsWith(output, ".cur"))
        return DirectoryFileType::Cursor;
    return std::nullopt;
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
    const auto type = TypeOf(output, options.hotspot.has_value());
    if (!type) {
        ReportUsageError("pack writes .ico and .cur files: " + output + " ends in neither");
        return ExitUsage;
    }
    options.type = *type;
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
            return ExitOk;
        }
        subject.Name(output);
        WriteWholeFile(output, bytes.data(), bytes.size());
    } catch (const PackRefusal& refusal) {
        return Refused(refusal);
    }
    subject.Clear();
    return ExitOk;
}

} // namespace brisvane::cli
