// brisvane-cli: the program's jobs without a window, writing the same bytes.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "CommandInputs.h"
#include "Commands.h"
#include "Help.h"
#include "ProcessHeap.h"
#include "Report.h"
#include "StandardStreams.h"
#include "support/Errors.h"

namespace {

using namespace brisvane::cli;

int UsageError(const std::string& message)
{
    ReportUsageError(message);
    return ExitUsage;
}

int RunCommand(const CommandLine& line, FailureSubject& subject)
{
    switch (line.command) {
    case Command::Extract:
        return Extract(line, subject);
    case Command::ExtractTree:
        return ExtractTree(line, subject);
    case Command::Convert:
        return Convert(line, subject);
    case Command::ConvertTree:
        return ConvertTree(line, subject);
    case Command::List:
        return List(line, subject);
    case Command::Thumbnail:
        return Thumbnail(line, subject);
    case Command::Pack:
        return Pack(line, subject);
    }
    return ExitUsage;
}

// The one place that catches: a failure that ends a command is reported here, naming the path
// the command was working on.
int Run(const std::vector<std::string>& words)
{
    FailureSubject subject;
    try {
        const ParsedWords parsed = ParseWords(words);
        switch (parsed.ask) {
        case ParsedWords::Ask::UsageError:
            return UsageError(parsed.usageError);
        case ParsedWords::Ask::Help:
            std::cout << (parsed.helpAbout ? HelpText(*parsed.helpAbout) : HelpText());
            return ExitOk;
        case ParsedWords::Ask::Version:
            std::cout << VersionLine();
            return ExitOk;
        case ParsedWords::Ask::Run:
            break;
        }
        return RunCommand(parsed.line, subject);
    } catch (const std::exception& failure) {
        ReportEnding(subject, failure);
        return ExitFailed;
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    StandardOutputBuffer standardOutput;
    // Past a file-size limit a write then fails and is reported, instead of the signal killing us.
    std::signal(SIGXFSZ, SIG_IGN);
    KeepFreedMemory();
    const int status = Run(std::vector<std::string>(argv + 1, argv + argc));
    // Results that never reached standard output (a full disk, a closed pipe) are a failure.
    if (!std::cout.flush()) {
        std::cerr << "brisvane-cli: standard output: " << brisvane::FailureReport(brisvane::EWriteError(standardOutput.Error()))
                  << '\n';
        return ExitFailed;
    }
    return status;
}
