// CornerTemplates: the quarter-turn pieces "Part/Corner01" (towards +x) and "Part/Corner02" (towards -x):
// an arc of road slabs, curve points along the arc and a Corner with markers at its two ends.
#pragma once

#include <span>
#include <string_view>

namespace content {

class CornerTemplates {
public:
    struct Spec {
        std::string_view name;
        float side;  // +1 turns towards +x, -1 towards -x
    };
    static constexpr float kRadius = 6.0f;  // of the centre line
    static constexpr int kSegments = 6;     // slabs of 15 degrees

    CornerTemplates() = delete;
    static std::span<const Spec> Specs();
    static void Register();
};

}  // namespace content
