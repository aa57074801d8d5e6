#pragma once
// The commands of brisvane-cli, one file each. Each takes its checked command line and returns
// the process's exit status; a failure that ends it is thrown to main, about `subject`.
#include <optional>
#include <string>

#include "CommandLine.h"
#include "FailureSubject.h"

namespace brisvane::cli {

constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

int Extract(const CommandLine& line, FailureSubject& subject);
// extract FILE --icon-theme DIR: one group as DIR/WxW/apps/NAME.png, one for each square size.
int ExtractIconTheme(const CommandLine& line, FailureSubject& subject);
int ExtractTree(const CommandLine& line, FailureSubject& subject);
// extract-tree --cursors or --animated: every .exe, .dll, .cur and .ani below the root (every
// file with --any-name), read by content, its cursor groups or animations exported flat.
int ExtractCursorTree(const CommandLine& line, FailureSubject& subject);
int Convert(const CommandLine& line, FailureSubject& subject);
int ConvertTree(const CommandLine& line, FailureSubject& subject);
int List(const CommandLine& line, FailureSubject& subject);
int Thumbnail(const CommandLine& line, FailureSubject& subject);
int Pack(const CommandLine& line, FailureSubject& subject);

// The root of a tree command without trailing "/" (the root "/" stays), or nothing after saying
// on stderr why it is not a folder: the system's reason, or that it is a file for `fileCommand`.
std::optional<std::string> TreeRoot(const std::string& path, const std::string& fileCommand);

} // namespace brisvane::cli
