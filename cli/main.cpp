// brisvane-cli: the program's jobs without a window, writing the same bytes.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "Commands.h"
#include "icons/Errors.h"

namespace {

const char* const Usage =
    "Usage: brisvane-cli COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  extract FILE [-o DIR]  save every icon of an executable, library or icon file as\n"
    "                         DIR/BASE$i.ico (16 colours, one image each); DIR defaults to\n"
    "                         the current folder, BASE is the file name up to its first \".\"\n"
    "                         (empty for a name without one)\n"
    "  extract-tree DIR [-o DIR]\n"
    "                         extract every .exe and .dll below DIR (breadth first, no\n"
    "                         links followed) into the one output folder, flat\n"
    "  convert ICO [-o OUT]   render an icon file as a 32 x 32, 8-bit .bmp (2102 bytes);\n"
    "                         OUT defaults to the icon's name up to its first \".\" + \"bmp\"\n"
    "                         (a.b.ico gives a.bmp) in the current folder, or in OUT when\n"
    "                         OUT is a folder\n"
    "  convert-tree DIR [-o DIR] [--keep-going]\n"
    "                         convert every .ico below DIR into the one output folder; stops\n"
    "                         at the first icon that cannot be read unless --keep-going\n"
    "  list FILE              print the number of icons, then one line per icon:\n"
    "                         index, width, height, bit depth, png or bmp (or none)\n"
    "\n"
    "Options:\n"
    "  -h, --help             show this help\n"
    "  --version              show the version\n"
    "\n"
    "Exit status: 0 on success, 1 when the file cannot be read or a save failed,\n"
    "2 for a usage error.\n";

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
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return UsageError("no command given");
    const std::string& command = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    try {
        const bool askedForHelp = std::find(args.begin(), args.end(), "--help") != args.end() ||
                                  std::find(args.begin(), args.end(), "-h") != args.end();
        if (askedForHelp || command == "help") {
            std::cout << Usage << ExportUsage;
            return ExitOk;
        }
        if (command == "--version") {
            std::cout << "brisvane-cli " BRISVANE_VERSION "\n";
            return ExitOk;
        }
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
