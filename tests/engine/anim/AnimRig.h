// Shared pieces of the animation tests: rotations about z measured in degrees, and clips that hold one
// pose so a blend's result can be read off a bone's angle exactly.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/anim/AnimationClip.h"

namespace test::anim {

inline glm::quat ZRotation(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f));
}

// Signed angle about z of a rotation about z, in degrees.
inline float ZAngle(const glm::quat& q) {
    return glm::degrees(2.0f * std::atan2(q.z, q.w));
}

// A clip that holds each listed bone at an angle about z for its whole length.
inline std::shared_ptr<engine::AnimationClip> HoldClip(
    std::string name, float length, std::initializer_list<std::pair<std::string_view, float>> bones,
    bool loop = false) {
    auto clip = std::make_shared<engine::AnimationClip>(std::move(name), length, loop);
    for (const auto& [bone, degrees] : bones) {
        clip->AddRotationKey(bone, 0.0f, ZRotation(degrees));
    }
    return clip;
}

}  // namespace test::anim
