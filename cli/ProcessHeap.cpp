#include "ProcessHeap.h"

#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace brisvane::cli {

void KeepFreedMemory()
{
    mallopt(M_MMAP_THRESHOLD, 16 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
}

void PrefaultHeap(size_t bytes)
{
    // Allocated and freed at once: the block goes back to the top of the heap (KeepFreedMemory),
    // where the next allocations are carved from pages already there.
#ifdef MADV_POPULATE_WRITE
    void* block = std::malloc(bytes);
    if (!block)
        return;
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(block) + page - 1) / page * page;
    const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) / page * page;
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
    std::free(block);
#else
    (void)bytes;
#endif
}

} // namespace brisvane::cli
