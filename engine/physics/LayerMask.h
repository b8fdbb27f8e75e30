// LayerMask: bit sets of the 32 object layers, as ray casts and the collision matrix take them.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace engine {

class LayerMask {
public:
    static constexpr uint32_t everything = 0xFFFFFFFFu;
    static constexpr uint32_t nothing = 0u;

    // The bit of one layer; layers outside 0-31 give no bit.
    static constexpr uint32_t Of(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }
    static constexpr uint32_t Of(std::initializer_list<int> layers) {
        uint32_t mask = 0;
        for (int layer : layers) {
            mask |= Of(layer);
        }
        return mask;
    }
    static constexpr bool Contains(uint32_t mask, int layer) { return (mask & Of(layer)) != 0; }
};

}  // namespace engine
