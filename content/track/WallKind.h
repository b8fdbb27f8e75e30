// WallKind: the opening of each of the five wall kinds. Each kind is designed around a band of poses;
// the opening is that band's box plus a margin, and the admitted window is read back from the opening
// itself, so ratioMin/ratioMax are exactly what the pieces let through.
#pragma once

#include <array>
#include <string>

namespace content {

class WallKind {
public:
    static constexpr int kCount = 5;
    // Room left around the designed poses' box on the sides and above.
    static constexpr float kMargin = 0.02f;
    // Outer size of every wall: a little wider than the 4-unit road, 3 units tall.
    static constexpr float kHalfSpan = 2.2f;
    static constexpr float kTop = 3.0f;
    static constexpr float kThickness = 0.4f;

    int kind = 0;
    float designMin = 0.0f;  // the band of poses the opening is cut for
    float designMax = 0.0f;
    float W = 0.0f;  // opening width, centred on the track
    float H = 0.0f;  // opening height above the road
    float ratioMin = 0.0f;
    float ratioMax = 0.0f;

    // Kind 0 to 4 (clamped).
    static const WallKind& Get(int kind);
    static const std::array<WallKind, kCount>& All();
    std::string DoorName() const { return "Door" + std::to_string(kind); }
};

}  // namespace content
