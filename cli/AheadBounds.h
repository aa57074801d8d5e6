#pragma once
// What the files worked on ahead of a tree's walk may hold at once: descriptors of the folders
// they lie in, out of what the walk and the walk's own work leave, and the bytes of the outputs
// they made that wait to be written. Beyond either, the look-ahead waits or gives the file back
// to the walk's thread, so that a run with several workers needs no more than one with one.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace brisvane::cli {

// The folder descriptors that the look-ahead of `workers` may hold, by the process's descriptor
// limit, what is open now, what the walk holds and what each worker's file needs; 0 when too few
// are left to work ahead at all.
size_t FoldersAheadAtMost(size_t workers);

// The output bytes that works done ahead of `workers` may keep: 64 MiB, less under an
// address-space limit, where a quarter of the room left beside the workers' stacks is theirs.
uint64_t OutputBytesToKeep(size_t workers);

// The bytes of the outputs kept by works done ahead, each work named by its place in the walk.
class KeptOutputs {
public:
    explicit KeptOutputs(uint64_t bound) : bound_(bound) {}

    // Whether the work at `place` may keep `bytes` more, adding them to `keptByIt` when it may.
    // Past the bound it waits for the works before it to be written, unless it cannot wait: it
    // is the next to be written, it runs on the walk's thread (`mayWait` false), or the walk ends.
    bool Keep(uint64_t place, bool mayWait, uint64_t bytes, uint64_t& keptByIt);
    // The work at `place` was written, and gives back what it kept; the next is the front.
    void Written(uint64_t place, uint64_t kept);
    // No work waits any more: the walk ends.
    void Close();

private:
    const uint64_t bound_;
    std::mutex mutex_;
    std::condition_variable given_;
    uint64_t kept_ = 0;
    uint64_t front_ = 0; // the place of the next work to be written
    bool closed_ = false;
};

} // namespace brisvane::cli
