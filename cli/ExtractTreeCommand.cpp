#include <chrono>
#include <cstdio>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

#include "Commands.h"
#include "icons/OutputNames.h"
#include "icons/TreeExtraction.h"
#include "walk/FolderWalk.h"

namespace brisvane::cli {
namespace {

// One line on a terminal's stderr, rewritten at most ten times a second.
class ProgressLine {
public:
    ProgressLine() : shown_(isatty(STDERR_FILENO)) {}
    ~ProgressLine() { Clear(); }

    void Show(long files, long icons, const std::string& folder)
    {
        if (!shown_)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < std::chrono::milliseconds(100))
            return;
        last_ = now;
        std::string line = std::to_string(files) + " files scanned, " + std::to_string(icons) + " icons written, " + folder;
        if (line.size() > 100)
            line = line.substr(0, 97) + "...";
        std::fprintf(stderr, "\r%-100s", line.c_str());
        dirty_ = true;
    }
    void Clear()
    {
        if (dirty_)
            std::fprintf(stderr, "\r%-100s\r", "");
        dirty_ = false;
    }

private:
    bool shown_;
    bool dirty_ = false;
    std::chrono::steady_clock::time_point last_{};
};

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

// The folder-tree extraction without its question: the same walk and the same file action.
int ExtractTree(const std::vector<std::string>& args)
{
    std::string root;
    std::string folder = ".";
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" || args[i] == "--output") {
            if (++i == args.size())
                return UsageError("option " + args[i - 1] + " needs a folder");
            folder = args[i];
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            return UsageError("unknown option " + args[i]);
        } else if (root.empty()) {
            root = args[i];
        } else {
            return UsageError("extract-tree takes one DIR");
        }
    }
    if (root.empty())
        return UsageError("extract-tree needs a DIR");
    if (folder.empty())
        return UsageError("the output folder is empty");
    struct stat info;
    if (stat(root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        std::cerr << "brisvane-cli: " << root << " is not a folder\n";
        return ExitFailed;
    }

    const std::string outputFolder = WithoutTrailingSlash(folder);
    IconSource source;
    IconPreview preview;
    TreeExtractionState state;
    std::vector<std::string> queue;
    long files = 0, filesWithIcons = 0, written = 0, failed = 0;
    ProgressLine progress;
    std::string currentFolder;

    TreeFileHooks hooks;
    hooks.fileStarted = [&](int) { ++filesWithIcons; };
    hooks.save.failed = [&](const std::string&, const std::string& message) {
        progress.Clear();
        std::cerr << "brisvane-cli: " << message << '\n';
    };
    WalkHooks walkHooks;
    walkHooks.enteringFolder = [&](const std::string& dir) { currentFolder = dir; };
    WalkFolders(
        WithoutTrailingSlashes(root), queue,
        [&](const std::string& currentDir, const SearchRec& entry) {
            ++files;
            const IconSaveTally tally =
                ExtractTreeFile(source, preview, state, currentDir, entry.Name, outputFolder, hooks);
            written += tally.written;
            failed += tally.failed;
            progress.Show(files, written, currentFolder);
        },
        walkHooks);
    progress.Clear();

    std::cout << root << ": " << files << " files scanned, " << filesWithIcons << " with icons, " << written
              << " icons written, " << failed << (failed == 1 ? " save failed\n" : " saves failed\n");
    return failed > 0 ? ExitFailed : ExitOk;
}

} // namespace brisvane::cli
