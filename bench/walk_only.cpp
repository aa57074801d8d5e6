// The folder walk with a file action that only counts: how fast the walk itself is, and what its
// queue costs in memory. Prints files, folders and peak resident memory.
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "walk/FolderWalk.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: walk-only ROOT\n");
        return 2;
    }
    struct rusage before;
    getrusage(RUSAGE_SELF, &before);
    brisvane::FolderQueue queue;
    long files = 0;
    brisvane::WalkFolders(argv[1], queue, [&](const std::string&, const brisvane::SearchRec&) { ++files; });
    struct rusage after;
    getrusage(RUSAGE_SELF, &after);
    std::printf("%ld files, %zu folders, peak %ld KiB (%ld KiB at start)\n", files, queue.size(), after.ru_maxrss,
                before.ru_maxrss);
    return 0;
}
