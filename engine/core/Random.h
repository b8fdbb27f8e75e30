// Random: the one seedable generator behind every game draw. The mapping from raw bits to ranges is our
// own, so a seed gives the same sequence on every standard library (desktop and phone alike).
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static void InitState(uint32_t seed);
    // Uniform int in [min, max); a range with max <= min yields min.
    static int Range(int min, int max);
    // Uniform float in [min, max] (both ends reachable).
    static float Range(float min, float max);
    // Uniform float in [0, 1].
    static float Value();
    static uint32_t Seed() { return s_Seed; }

private:
    static uint32_t Next();
    static std::mt19937 s_Engine;
    static uint32_t s_Seed;
};

}  // namespace engine
