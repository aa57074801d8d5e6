#pragma once
// The commands of brisvane-cli. Each returns the process's exit status.
#include <optional>
#include <string>
#include <vector>

#include "jobs/GroupExport.h"

namespace brisvane::cli {

constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

// With `exportAs`, each group is saved whole or as PNG instead of as the window saves icons.
int Extract(const std::vector<std::string>& args, const std::optional<ExportOptions>& exportAs = {});
int List(const std::vector<std::string>& args);
int ExtractTree(const std::vector<std::string>& args, const std::optional<ExportOptions>& exportAs = {});
int Convert(const std::vector<std::string>& args);
int ConvertTree(const std::vector<std::string>& args);
// The full-quality exports and list --json; nothing when `args` ask for none of them.
std::optional<int> Export(const std::string& command, const std::vector<std::string>& args);
extern const char* const ExportUsage;
int Thumbnail(const std::vector<std::string>& args);
extern const char* const ThumbnailUsage;

// Throws EFOpenError unless `path` exists and can be opened for reading as a file.
void RequireReadableFile(const std::string& path);

// The root of a tree command without trailing "/" (the root "/" stays), or nothing after saying
// on stderr that it is not a folder.
std::optional<std::string> TreeRoot(const std::string& path);

// Prints "brisvane-cli: message" and a hint to --help on stderr; returns ExitUsage.
int UsageError(const std::string& message);

} // namespace brisvane::cli
