// Heap: gives the allocator's free memory back to the system. glibc keeps what a burst of frees leaves
// (start-up, a level torn down and built again) in its arenas, resident, for reuse; a trim returns it.
// Elsewhere (Android's allocator, other C libraries) it does nothing.
#pragma once

namespace engine {

class Heap {
public:
    // Trims every arena; true when any memory went back. It walks the free lists (a few milliseconds
    // on a big heap): for moments such as the end of start-up or of a level build, never per frame.
    static bool Trim();
};

}  // namespace engine
