#pragma once
// Runs brisvane-cli as a user does, no shell in between, and the inputs the CLI tests share.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "tests/fixtures/FixtureBuilder.h"

namespace brisvane::clitest {

using fixtures::Bytes;

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

struct RunOptions {
    std::string stdoutPath;    // standard output goes here instead of into CliRun::out
    bool withoutRoot = false;  // run as nobody when the tests run as root, so permissions count
    rlim_t fileSizeLimit = RLIM_INFINITY; // at most this many bytes in any file it writes
    rlim_t memoryLimit = RLIM_INFINITY;   // at most this much address space
    rlim_t descriptorLimit = RLIM_INFINITY; // at most this many open files; unlimited: as inherited
    std::string stdinPath;     // standard input reads this file (or device) instead of the test's own
    std::optional<Bytes> stdinPipe; // standard input is a pipe these bytes are written into
    bool stdinTerminal = false;  // standard input is a terminal
    bool stdinClosed = false;    // no standard input at all
    bool stdoutTerminal = false; // standard output is a terminal, and CliRun::out stays empty
    std::vector<std::string> environment; // NAME=value set for the run
};

// The arguments as one line, to name a case of a table.
std::string CommandLine(const std::vector<std::string>& args);

// Runs the program with these arguments in `cwd`.
CliRun RunCli(const std::vector<std::string>& args, const std::string& cwd, const RunOptions& options = {});

// The processors this test may run on: the workers a tree command starts by default.
size_t Processors();

// Everything below `folder` by its relative name: a file's bytes, a link's "-> target", a folder's
// "(folder)"; so two runs' outputs compare whole.
std::map<std::string, std::string> FolderContents(const std::string& folder);

// Three groups: a 32 x 32 24-bit bitmap, a 16 x 16 4-bit one named APP, a 48 x 48 PNG.
Bytes ThreeIconLibrary();

// One icon group, two cursor groups and two animated cursors, each of one 32 x 32 1-bit cursor.
Bytes PointerLibrary();

} // namespace brisvane::clitest
