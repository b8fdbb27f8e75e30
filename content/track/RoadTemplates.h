// RoadTemplates: the straight road pieces "Part/Road04".."Part/Road32_B", the start and finish pieces
// "Part/Point_Start" and "Part/Point_End", and the coin "Part/Coin".
#pragma once

#include <span>
#include <string_view>

namespace content {

class RoadTemplates {
public:
    struct Spec {
        std::string_view name;
        float length;
        bool variantB;  // the B pieces trade lamps and curbs for stones and low side walls
    };
    static constexpr float kStartLength = 10.0f;
    static constexpr float kEndLength = 12.0f;
    // The card marker of the finish piece, the entry 0 of its Road.point.
    static constexpr std::string_view kCardName = "Card";

    RoadTemplates() = delete;
    static std::span<const Spec> Specs();
    static void Register();
};

}  // namespace content
