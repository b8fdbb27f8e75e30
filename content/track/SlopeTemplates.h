// SlopeTemplates: the final stretch's slope pieces "Part/Slope_Up12".."Part/Slope_Down40": an inclined
// slab with the height change of its row, and a trigger volume over it that tells the runner it is
// going up or down.
#pragma once

#include <span>
#include <string_view>

namespace content {

class SlopeTemplates {
public:
    struct Spec {
        std::string_view name;
        float length;
        float rise;  // height change over the whole piece (negative: falling)
    };
    static constexpr float kTriggerHeight = 3.0f;

    SlopeTemplates() = delete;
    static std::span<const Spec> Specs();
    static void Register();
};

}  // namespace content
