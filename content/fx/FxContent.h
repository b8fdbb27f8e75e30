// FxContent: the effect templates under "Fx/" and "Fx_B/": the run's bursts, sparkles, speed lines,
// crash stars, sprint, stop and finish ribbons, and each wall kind's pass effect.
#pragma once

#include <glm/glm.hpp>

namespace content {

class FxContent {
public:
    FxContent() = delete;
    static void Register();
    // The saturated colour of wall kind 0 to 4 (clamped), which its pass effect's debris takes.
    static glm::vec4 WallColour(int kind);
};

}  // namespace content
