#pragma once
// How brisvane-cli keeps its memory: fresh pages are what a short process pays most for after
// starting, since the kernel faults each one in on first touch.
#include <cstddef>

namespace brisvane::cli {

// Freed memory stays in the heap to be used again. Each picture allocates and frees the same few
// hundred kilobytes (pixels, zlib's state); by default glibc maps or trims them each time, and
// the page faults on the fresh pages then cost as much as the encoding.
void KeepFreedMemory();

// About `bytes` of heap made ready in one call instead of one page fault at a time, for a process
// that knows what it will use: a fault costs microseconds (more under virtualisation), a page
// among many faulted in together a fraction of that. A kernel that cannot do it (before Linux
// 5.14) leaves the pages to be faulted as they are touched.
void PrefaultHeap(size_t bytes);

} // namespace brisvane::cli
