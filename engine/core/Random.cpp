/*
 * Keeps one Mersenne Twister for the whole program and turns its raw 32-bit draws into ints and
 * floats with plain arithmetic; reseeding restarts the sequence.
 */
#include "engine/core/Random.h"

namespace engine {

std::mt19937 Random::s_Engine{12345u};
uint32_t Random::s_Seed = 12345u;

void Random::InitState(uint32_t seed) {
    s_Seed = seed;
    s_Engine.seed(seed);
}

uint32_t Random::Next() {
    return static_cast<uint32_t>(s_Engine());
}

int Random::Range(int min, int max) {
    // An empty range returns without drawing, so the sequence does not advance.
    if (max <= min) {
        return min;
    }
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
    // Scales the draw by multiply and shift: with span 6, a draw of 0x80000000 gives 3. The result
    // stays below span, so max is not returned.
    const uint64_t pick = (static_cast<uint64_t>(Next()) * span) >> 32;
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(pick));
}

float Random::Value() {
    return static_cast<float>(static_cast<double>(Next()) / 4294967295.0);
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

}  // namespace engine
