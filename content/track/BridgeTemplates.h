// BridgeTemplates: the bridge parts "Part/Bridge_Flat01".."Part/Bridge_Down02". A deck at each end, a
// gap between them crossed by a narrow walkway on the bridge layer, and over the walkway's middle a
// hole wall ("HoleWall", carrying the Hole) whose opening admits the window of one wall kind.
#pragma once

#include <span>
#include <string_view>

namespace content {

class BridgeTemplates {
public:
    struct Spec {
        std::string_view name;
        float length;
        float rise;    // exit height over the entry: > 0 up bridges, < 0 down bridges
        int wallKind;  // the hole admits this wall kind's window
    };
    static constexpr float kDeckLength = 4.0f;
    static constexpr float kWalkwayThickness = 0.3f;
    static constexpr std::string_view kHoleWallName = "HoleWall";

    BridgeTemplates() = delete;
    static std::span<const Spec> Specs();
    static const Spec* Find(std::string_view name);
    static void Register();
};

}  // namespace content
