// AudioBackend: the process-wide generation counter shared by every backend.
#include "engine/audio/AudioBackend.h"

namespace engine {

uint64_t AudioBackend::NextGeneration() {
    static uint64_t next = 0;  // main thread only, like all of the audio API
    return ++next;
}

}  // namespace engine
