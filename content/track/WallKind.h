// WallKind: the opening of each of the five wall kinds. Each kind is built for one pose, the middle of
// its window of admitted ratios; the opening is cut from the window's boundary poses, so the window the
// template declares is what the pieces let through in the physics that judges a run.
#pragma once

#include <array>
#include <string>

namespace content {

class WallKind {
public:
    static constexpr int kCount = 5;
    // Half the window of ratios each kind admits around the pose it is built for.
    static constexpr float kHalfWindow = 0.07f;
    // Room between a boundary pose's box and the pieces, on the sides and above: the physics counts a
    // gap of up to 0.001 as a touch, so a pose on the window's edge still passes.
    static constexpr float kFitGap = 0.002f;
    // Room the extreme pose gets where a window reaches the end of the pose range (ratio 0 or 1): the
    // obvious move for those walls is to drag all the way, and it must pass by far, not by a hair.
    static constexpr float kEndClearance = 0.04f;
    // Outer size of every wall: a little wider than the 4-unit road, 3 units tall.
    static constexpr float kHalfSpan = 2.2f;
    static constexpr float kTop = 3.0f;
    static constexpr float kThickness = 0.4f;

    int kind = 0;
    float pose = 0.0f;  // the pose the wall is built for: the window's middle
    float ratioMin = 0.0f;
    float ratioMax = 0.0f;
    float W = 0.0f;  // opening width, centred on the track
    float H = 0.0f;  // opening height above the road

    // Kind 0 to 4 (clamped).
    static const WallKind& Get(int kind);
    static const std::array<WallKind, kCount>& All();
    std::string DoorName() const { return "Door" + std::to_string(kind); }
};

}  // namespace content
