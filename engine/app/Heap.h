// Heap: gives the allocator's free memory back to the system and reads what the process holds. glibc
// keeps what a burst of frees leaves (start-up, a level torn down and built again) in its arenas,
// resident, for reuse; a trim returns it. Elsewhere (Android's allocator, other C libraries) the trim does
// nothing and the heap figures read zero.
#pragma once

namespace engine {

class Heap {
public:
    // Trims every arena; true when any memory went back. It walks the free lists (a few milliseconds
    // on a big heap): for moments such as the end of start-up or of a level build, never per frame.
    static bool Trim();

    // In MB. The resident set and its split: anonymous pages are the process's own (heaps, the driver's
    // buffers, stacks), file pages are mapped code and data of the binary and the libraries. The heap:
    // what is in use in every malloc arena (small blocks and blocks mapped on their own), and what is
    // free but still held. Zeros where /proc or the figures cannot be read.
    struct Usage {
        double rssMB = 0.0;
        double rssAnonMB = 0.0;
        double rssFileMB = 0.0;
        double heapMB = 0.0;
        double heapFreeMB = 0.0;
    };
    static Usage Read();
};

}  // namespace engine
