// SilhouetteBox: the runner's pose box as the wall and hole templates see it. The rows copy the Box
// table (a test keeps them equal), so templates build the same openings whether or not tables are loaded.
#pragma once

#include <array>

namespace content {

class SilhouetteBox {
public:
    struct Row {
        float height;
        float width;
    };
    // Pose ratios 0.0, 0.1, ... 1.0.
    static constexpr std::array<Row, 11> kRows{{{2.0f, 0.6f},
                                                {1.9f, 0.7f},
                                                {1.8f, 0.8f},
                                                {1.7f, 0.9f},
                                                {1.6f, 1.0f},
                                                {1.5f, 1.1f},
                                                {1.4f, 1.2f},
                                                {1.3f, 1.3f},
                                                {1.2f, 1.4f},
                                                {1.1f, 1.5f},
                                                {1.0f, 1.6f}}};
    // How far the left toe bone stands out from the centre line, at its widest over a stride of the
    // pose blend, at pose ratios 0, 0.025, ... 1: measured on the animated skeleton all roles share
    // (RoleAnimationTest keeps the table equal to it), rounded up. The pose keys at 0, 0.25, 0.5, 0.75
    // and 1 put the toe 0.4 x the box width out; between the keys the blended legs bow out further,
    // by up to 0.02 between 0.25 and 0.5, so no straight line through the keys stands in for it.
    static constexpr std::array<float, 41> kToeReach{
        0.2410f, 0.2537f, 0.2659f, 0.2775f, 0.2885f, 0.2989f, 0.3085f, 0.3176f, 0.3259f, 0.3336f, 0.3410f,
        0.3575f, 0.3727f, 0.3865f, 0.3988f, 0.4095f, 0.4188f, 0.4265f, 0.4327f, 0.4374f, 0.4411f, 0.4523f,
        0.4633f, 0.4741f, 0.4846f, 0.4947f, 0.5046f, 0.5142f, 0.5234f, 0.5324f, 0.5409f, 0.5518f, 0.5625f,
        0.5730f, 0.5834f, 0.5935f, 0.6034f, 0.6131f, 0.6225f, 0.6318f, 0.6407f};
    // The fall test's two rays sit this far either side of the left toe.
    static constexpr float kToeRayOffset = 0.07f;
    // Room the inner ray keeps on the walkway at the widest pose of a hole's window.
    static constexpr float kWalkwayMargin = 0.004f;
    // Depth of the box along the running direction.
    static constexpr float kDepth = 0.5f;

    // Linear between rows; r is clamped to [0, 1].
    static float Width(float r);
    static float Height(float r);
    // The largest ratio whose box is at most W wide; -1 when even the narrowest pose is wider.
    static float MaxRatioForWidth(float W);
    // The smallest ratio whose box is at most H tall; 2 when even the lowest pose is taller.
    static float MinRatioForHeight(float H);
    // The left toe's reach at ratio r (linear between the table's entries; r is clamped to [0, 1]), and
    // the largest reach of any ratio in [lo, hi].
    static float ToeReach(float r);
    static float ToeReachMax(float lo, float hi);
    // The walkway under a hole whose window is [ratioMin, ratioMax]. The fall test finds walkway under
    // the feet while the ray nearer the centre, at ToeReach(r) - kToeRayOffset, is over it. The
    // half-width is that distance at the window's widest-footed pose plus kWalkwayMargin: every pose
    // of the window keeps its feet on with room to spare, and a pose whose toe stands out further than
    // that even at its narrowest moment of the stride leaves it (from about ratioMax + 0.02 on, as the
    // reach grows by about 0.4 per unit of ratio at the windows' ends and sways by at most 0.003 over a
    // stride).
    static float WalkwayWidthFor(float ratioMin, float ratioMax) {
        return 2.0f * (ToeReachMax(ratioMin, ratioMax) - kToeRayOffset + kWalkwayMargin);
    }
};

}  // namespace content
