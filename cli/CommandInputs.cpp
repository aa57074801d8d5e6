#include "CommandInputs.h"

#include <algorithm>
#include <iostream>

#include "Commands.h"
#include "Report.h"
#include "support/Errors.h"
#include "support/OutputNames.h"

namespace brisvane::cli {

std::optional<CommandInput> CommandInput::Open(const std::string& word, FailureSubject& subject)
{
    CommandInput input;
    if (word == StandardStreamWord) {
        input.name_ = StandardInputName;
        subject.Name(input.name_);
        input.standardInput_ = StandardInput::Read();
        if (!input.standardInput_)
            return std::nullopt;
        input.readPath_ = input.standardInput_->Location().path;
        return input;
    }
    input.name_ = input.readPath_ = word;
    subject.Name(word);
    RequireReadableFile(word);
    return input;
}

std::string CommandInput::BaseName() const
{
    return standardInput_ ? StandardInputBaseName : BaseNameOf(name_);
}

std::optional<int> RefuseOtherKinds(IconSource& source, const CommandInput& input)
{
    switch (source.Kind(FileLocation::Path(input.ReadPath()))) {
    case FileKind::Pe:
    case FileKind::Ne:
    case FileKind::IconFile:
        return std::nullopt;
    case FileKind::Linear:
        ReportFailure(input.Name(), "LE/LX executable: no Windows resources");
        return ExitFailed;
    case FileKind::None:
        break;
    }
    ReportFailure(input.Name(), "not a Windows executable, library or icon file");
    return ExitFailed;
}

void ReportEnding(const FailureSubject& subject, const std::exception& failure)
{
    if (subject.Path())
        ReportFailure(*subject.Path(), FailureReport(failure));
    else
        std::cerr << "brisvane-cli: " << FailureReport(failure) << '\n';
}

int ForEachInput(const std::vector<std::string>& words, FailureSubject& subject,
                 const std::function<int(const std::string& word)>& one)
{
    if (words.size() == 1)
        return one(words.front());
    int worst = ExitOk;
    for (const std::string& word : words) {
        int status = ExitFailed;
        try {
            status = one(word);
        } catch (const std::exception& failure) {
            ReportEnding(subject, failure);
        }
        subject.Clear();
        std::cout.flush(); // each file's lines before the next file's messages on stderr
        worst = std::max(worst, status);
    }
    return worst;
}

} // namespace brisvane::cli
