// brisvane-cli: the program's jobs without a window, writing the same bytes.
#include <algorithm>
#include <csignal>
#include <iostream>
#include <malloc.h>
#include <string>
#include <vector>

#include "Commands.h"
#include "support/Errors.h"

namespace {

const char* const Usage =
    "Usage: brisvane-cli COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  extract FILE [-o DIR] [-v]\n"
    "                         save every icon of an executable, library or icon file as\n"
    "                         DIR/BASE$i.ico (16 colours, one image each); DIR defaults to\n"
    "                         the current folder, BASE is the file name up to its first \".\"\n"
    "                         (empty for a name without one)\n"
    "  extract-tree DIR [-o DIR] [-v]\n"
    "                         extract every .exe and .dll below DIR (breadth first, no\n"
    "                         links below DIR followed) into the one output folder, flat\n"
    "  convert ICO [-o OUT]   render an icon file as a 32 x 32, 8-bit .bmp (2102 bytes);\n"
    "                         OUT defaults to the icon's name up to its first \".\" + \"bmp\"\n"
    "                         (a.b.ico gives a.bmp) in the current folder, or in OUT when\n"
    "                         OUT is a folder\n"
    "  convert-tree DIR [-o DIR] [-v] [--keep-going]\n"
    "                         convert every .ico below DIR into the one output folder; stops\n"
    "                         at the first icon that cannot be read unless --keep-going\n"
    "  list FILE              print the number of icons, then one line per icon:\n"
    "                         index, width, height, bit depth, png or bmp (or none)\n"
    "\n"
    "Options:\n"
    "  -o, --output PATH      the output folder (it must exist), or convert's bitmap\n"
    "  -v, --verbose          list every file written, and every folder not entered\n"
    "  --                     ends the options: what follows is the input\n"
    "  -h, --help             show this help\n"
    "  --version              show the version\n"
    "\n"
    "Exit status: 0 on success; 1 when an input, an icon or a folder cannot be read,\n"
    "a save failed or standard output cannot be written; 2 for a usage error.\n";

// -h or --help where an option may stand: not after "--", not as the path of -o.
bool AskedForHelp(const std::vector<std::string>& args)
{
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--")
            return false;
        if (args[i] == "-o" || args[i] == "--output")
            ++i;
        else if (args[i] == "-h" || args[i] == "--help")
            return true;
    }
    return false;
}

int RunCommand(const std::vector<std::string>& args)
{
    using namespace brisvane::cli;
    if (args.empty())
        return UsageError("no command given");
    const std::string& command = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    try {
        if (AskedForHelp(args) || command == "help") {
            std::cout << Usage << ExportUsage << ThumbnailUsage;
            return ExitOk;
        }
        if (command == "--version") {
            std::cout << "brisvane-cli " BRISVANE_VERSION "\n";
            return ExitOk;
        }
        if (command == "thumbnail") // before the exports, whose --size is not this one's
            return Thumbnail(rest);
        if (const auto status = Export(command, rest))
            return *status;
        if (command == "extract")
            return Extract(rest);
        if (command == "list")
            return List(rest);
        if (command == "extract-tree")
            return ExtractTree(rest);
        if (command == "convert")
            return Convert(rest);
        if (command == "convert-tree")
            return ConvertTree(rest);
        return UsageError("unknown command " + command);
    } catch (const std::exception& failure) {
        std::cerr << "brisvane-cli: " << brisvane::FailureMessage(failure) << '\n';
        return ExitFailed;
    }
}

} // namespace

namespace brisvane::cli {

int UsageError(const std::string& message)
{
    std::cerr << "brisvane-cli: " << message << "\nTry 'brisvane-cli --help'.\n";
    return ExitUsage;
}

} // namespace brisvane::cli

int main(int argc, char** argv)
{
    using namespace brisvane::cli;
    std::ios::sync_with_stdio(false);
    // Past a file-size limit a write then fails and is reported, instead of the signal killing us.
    std::signal(SIGXFSZ, SIG_IGN);
    // Each picture allocates and frees the same few hundred kilobytes (pixels, zlib's state).
    // By default glibc maps or trims them each time, and the kernel's page faults on the fresh
    // pages then cost as much as the encoding; kept in the heap, they are reused.
    mallopt(M_MMAP_THRESHOLD, 16 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    const int status = RunCommand(std::vector<std::string>(argv + 1, argv + argc));
    // Results that never reached standard output (a full disk, a closed pipe) are a failure.
    if (!std::cout.flush()) {
        std::cerr << "brisvane-cli: standard output: " << brisvane::EWriteError().what() << '\n';
        return ExitFailed;
    }
    return status;
}
