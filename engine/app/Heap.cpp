// Heap: malloc_trim and mallinfo2 where the C library is glibc; the resident set from /proc.
#include "engine/app/Heap.h"

#include <cstdio>
#include <cstdlib>  // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

// The argument 0 asks glibc to keep no spare space at the top of the heap. False means that
// nothing was given back, or that the C library is not glibc.
bool Heap::Trim() {
#if defined(__GLIBC__)
    return malloc_trim(0) != 0;
#else
    return false;
#endif
}

// Figures that cannot be read keep the defaults of Usage.
Heap::Usage Heap::Read() {
    Usage usage;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char row[256];
        while (std::fgets(row, sizeof row, status) != nullptr) {
            unsigned long kb = 0;
            // The blank in the pattern skips any run of spaces or tabs; a row of 20480 kB gives
            // 20.0.
            if (std::sscanf(row, "VmRSS: %lu", &kb) == 1) {
                usage.rssMB = static_cast<double>(kb) / 1024.0;
            } else if (std::sscanf(row, "RssAnon: %lu", &kb) == 1) {
                usage.rssAnonMB = static_cast<double>(kb) / 1024.0;
            } else if (std::sscanf(row, "RssFile: %lu", &kb) == 1) {
                usage.rssFileMB = static_cast<double>(kb) / 1024.0;
            }
        }
        std::fclose(status);
    }
#if defined(__GLIBC__)
    constexpr double kMB = 1024.0 * 1024.0;
    const struct mallinfo2 heap = mallinfo2();
    // Adds blocks in use inside the arenas to those mapped separately.
    usage.heapMB = static_cast<double>(heap.uordblks + heap.hblkhd) / kMB;
    usage.heapFreeMB = static_cast<double>(heap.fordblks) / kMB;
#endif
    return usage;
}

}  // namespace engine
