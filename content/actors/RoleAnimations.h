// RoleAnimations: every clip of the runner and the one AnimationGraph all roles share, built on first
// use. Layer 0 carries the idles, the start, the running, the jumps, the hits and the ends; layer 1
// (override) the pose blend and the start of a fall.
#pragma once

#include <memory>

#include "engine/anim/AnimationGraph.h"

namespace content {

class RoleAnimations {
public:
    RoleAnimations() = delete;

    static std::shared_ptr<const engine::AnimationGraph> Graph();

    // Seconds of one stride cycle (two steps) of the pose blend.
    static constexpr float kPoseCycle = 0.6f;
    // Length of "zhuanshen": the start ramp the game runs under it.
    static constexpr float kStartLength = 2.25f;
};

}  // namespace content
