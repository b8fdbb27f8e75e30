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
    // The feet stand this fraction of the box width apart (outer edges of the soles).
    static constexpr float kFeetSpread = 0.8f;
    // The fall test's two rays sit this far either side of the left toe.
    static constexpr float kToeRayOffset = 0.07f;
    // Depth of the box along the running direction.
    static constexpr float kDepth = 0.5f;

    // Linear between rows; r is clamped to [0, 1].
    static float Width(float r);
    static float Height(float r);
    // The largest ratio whose box is at most W wide; -1 when even the narrowest pose is wider.
    static float MaxRatioForWidth(float W);
    // The smallest ratio whose box is at most H tall; 2 when even the lowest pose is taller.
    static float MinRatioForHeight(float H);
    // Half the distance between the feet at ratio r.
    static float FeetHalfSpread(float r) { return 0.5f * kFeetSpread * Width(r); }
    // The walkway under a hole whose window ends at ratioMax. The fall test finds walkway under the
    // feet while the ray nearer the centre, at FeetHalfSpread(r) - kToeRayOffset, is over it. The
    // half-width is that distance at ratioMax plus 0.001: every pose up to ratioMax keeps its feet on,
    // and from ratioMax + 0.005 on (0.4 x 0.005 = 0.002 further out) the feet leave it.
    static float WalkwayWidthFor(float ratioMax) {
        return 2.0f * (FeetHalfSpread(ratioMax) - kToeRayOffset + 0.001f);
    }
};

}  // namespace content
