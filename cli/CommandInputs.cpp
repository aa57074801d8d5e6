/*
 * Turns the input words of extract, list and thumbnail into readable inputs and screens them
 * before any work starts. Open names the input in the FailureSubject before reading. A stream
 * input is read whole and then read from the path of its memory file. The Refuse functions say why
 * on stderr and hand back a status. ForEachInput runs the per-file work, and when several words
 * are given it reports each failure and clears the subject between words.
 */
#include "CommandInputs.h"

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

#include "Commands.h"
#include "Report.h"
#include "jobs/InputChecks.h"
#include "support/Errors.h"
#include "support/FileIdentity.h"
#include "support/OutputNames.h"
#include "support/PrintableText.h"

namespace brisvane::cli {

std::optional<CommandInput> CommandInput::Open(const std::string& word, FailureSubject& subject)
{
    CommandInput input;
    input.standardInput_ = word == StandardStreamWord;
    input.name_ = input.standardInput_ ? StandardInputName : word;
    // The input is named before any read, so a read failure is reported against it.
    subject.Name(input.name_);
    if (input.standardInput_ || NamesStream(word)) {
        input.stream_ = input.standardInput_ ? StreamInput::ReadStandardInput() : StreamInput::ReadPath(word);
        if (!input.stream_)
            return std::nullopt;
        // stream_ holds the stream, whose memory file readPath_ names, for as long as this input
        // lives.
        input.readPath_ = input.stream_->Location().path;
        return input;
    }
    input.readPath_ = word;
    RequireReadableFile(word);
    return input;
}

std::string CommandInput::BaseName() const
{
    return standardInput_ ? StandardInputBaseName : BaseNameOf(name_);
}

std::optional<std::string> ReadPathOf(const std::string& word, std::unique_ptr<StreamInput>& stream)
{
    // A path that names a regular file is used as it is, and `stream` is left untouched.
    if (!NamesStream(word))
        return word;
    if (!(stream = StreamInput::ReadPath(word)))
        return std::nullopt;
    return stream->Location().path;
}

std::optional<int> RefuseOtherKinds(IconSource& source, const CommandInput& input)
{
    // The kind is judged at the read path, so standard input is judged by its memory file.
    const auto refusal = KindRefusal(source.Kind(FileLocation::Path(input.ReadPath())));
    if (!refusal)
        return std::nullopt;
    ReportFailure(input.Name(), *refusal);
    return ExitFailed;
}

namespace {

// What to type instead, for a folder given where a file was meant.
std::string FolderGivenAsFile(const CommandLine& line, const std::string& folder)
{
    const std::string start = folder + " is a folder: ";
    if (line.command == Command::List)
        return start + "list takes files (list " + folder + "/*.exe " + folder + "/*.dll)";
    // When several words are given with neither -o nor --icon-theme, the hint offers the folder as
    // -o's value.
    if (line.operands.size() > 1 && line.output.empty() && line.iconTheme.empty())
        return start + "give it with -o " + folder + ", or use extract-tree " + folder;
    return start + "use extract-tree " + folder;
}

} // namespace

std::optional<int> RefuseMissingInputsAndFolders(const CommandLine& line)
{
    for (const std::string& word : line.operands) {
        if (word == StandardStreamWord)
            continue;
        struct stat info;
        // stat follows links, so a link to a folder counts as a folder. A name that leads nowhere
        // throws with stat's errno.
        if (stat(word.c_str(), &info) != 0)
            throw EFOpenError(word, errno);
        if (S_ISDIR(info.st_mode)) {
            // The first folder found ends the check.
            ReportUsageError(FolderGivenAsFile(line, word));
            return ExitUsage;
        }
    }
    return std::nullopt;
}

bool RefuseOutputOverInput(const std::string& output, const std::string& word)
{
    const bool standardInput = word == StandardStreamWord;
    // For "-" the identity comes from descriptor 0, so a file redirected into standard input is
    // caught as well.
    if (!WritesOver(output, standardInput ? IdentityOfDescriptor(STDIN_FILENO) : IdentityOf(word)))
        return false;
    ReportUsageError("the output " + output + " is the input " + (standardInput ? StandardInputName : word) +
                     "; give another output");
    return true;
}

void ReportEnding(const FailureSubject& subject, const std::exception& failure)
{
    if (subject.Path())
        ReportFailure(*subject.Path(), FailureReport(failure));
    else
        std::cerr << "brisvane-cli: " << Printable(FailureReport(failure)) << '\n';
}

int ForEachInput(const std::vector<std::string>& words, FailureSubject& subject,
                 const std::function<int(const std::string& word)>& one, const std::function<void(int status)>& after)
{
    // A single word is not caught here: its failure goes to the caller unchanged.
    if (words.size() == 1)
        return one(words.front());
    int worst = ExitOk;
    for (const std::string& word : words) {
        // The status stays ExitFailed when `one` throws.
        int status = ExitFailed;
        try {
            status = one(word);
        } catch (const std::exception& failure) {
            ReportEnding(subject, failure);
        }
        // The subject is cleared so that a failure outside the next word's work is not reported
        // under this word's name.
        subject.Clear();
        if (after)
            after(status);
        std::cout.flush(); // each file's lines before the next file's messages on stderr
        // The numerically largest status of all the words is returned.
        worst = std::max(worst, status);
    }
    return worst;
}

} // namespace brisvane::cli
