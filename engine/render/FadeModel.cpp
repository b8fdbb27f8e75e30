// The CPU twin of the fading shaders' GLSL (BuiltinShaders.cpp): keep the two in step.
#include "engine/render/FadeModel.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace engine {

// Clamping t first makes the curve flat outside the edges; between them the cubic eases in and
// out, so edges 1 and 1.5 with x = 1.25 give t = 0.5 and a result of 0.5. Equal edges would divide
// by zero.
float FadeModel::Smoothstep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float FadeModel::SightKeep(const SightFadeParams& p, const glm::vec3& camera, const glm::vec3& world) {
    if (p.sightPos.w < 0.5f) {
        return 1.0f;
    }
    // The position is at the feet, so half the height lifts the aim to the middle of the box.
    const glm::vec3 centre = glm::vec3(p.sightPos) + glm::vec3(0.0f, 0.5f * p.sightBox.y, 0.0f);
    glm::vec3 axis = centre - camera;
    const float d = glm::length(axis);
    if (d < 1e-3f) {
        return 1.0f;
    }
    axis /= d;
    const glm::vec3 v = world - camera;
    const float along = glm::dot(v, axis);
    // Points level with or behind the camera are kept, which also protects the division by along
    // below.
    if (along <= 1e-3f) {
        return 1.0f;
    }
    // With d = 10 and depth (0.2, 0.5), this is 0 up to 9.5 along the axis and 1 from 9.8.
    const float depth = Smoothstep(d - p.depth.y, d - p.depth.x, along);
    glm::vec3 right = glm::cross(axis, glm::vec3(0.0f, 1.0f, 0.0f));
    const float rightLength = glm::length(right);
    // Looking straight up or down leaves no horizontal right vector, so world x stands in.
    right = rightLength > 1e-4f ? right / rightLength : glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 up = glm::cross(right, axis);
    // Scaling by d / along carries the offset along its camera ray to the centre's plane, turning
    // the ellipse test into a cone: 1 unit off at half the distance counts as 2.
    const glm::vec3 across = (v - along * axis) * (d / along);
    // An ellipse with these half axes passes through the box's corners before the margin widens
    // it.
    const float a = 0.70710678f * std::abs(p.sightBox.x) + p.margin;
    const float b = 0.70710678f * std::abs(p.sightBox.y) + p.margin;
    const glm::vec2 q{glm::dot(across, right) / std::max(a, 1e-3f),
                      glm::dot(across, up) / std::max(b, 1e-3f)};
    const float side = Smoothstep(1.0f, 1.0f + std::max(p.soft, 1e-3f), glm::length(q));
    // The larger value wins, so a point vanishes only when it is both inside the cone and far
    // enough in front.
    return std::max(side, depth);
}

float FadeModel::HoleWallKeep(const glm::vec4& playerPos, float fadeNear, float fadeFar,
                              const glm::vec3& world) {
    if (playerPos.w <= 0.5f) {
        return 1.0f;
    }
    // The minimum gap of 0.001 keeps the edges apart when fadeFar is not beyond fadeNear.
    return Smoothstep(fadeNear, std::max(fadeFar, fadeNear + 0.001f),
                      glm::distance(world, glm::vec3(playerPos)));
}

SightFadeParams FadeModel::SightParams(const Material& material) {
    // Every default of the struct is overwritten from the material here.
    SightFadeParams p;
    p.sightPos = material.GetVector("_SightPos");
    p.sightBox = material.GetVector("_SightBox");
    p.margin = material.GetFloat("_SightMargin");
    p.soft = material.GetFloat("_SightSoft");
    p.depth = glm::vec2(material.GetVector("_SightDepth"));
    return p;
}

float FadeModel::Keep(const Material& material, const glm::vec3& camera, const glm::vec3& world) {
    const Shader* shader = material.shader();
    if (shader == nullptr) {
        return 1.0f;
    }
    const std::string_view name = shader->name();
    if (name == "Custom/HoleWall") {
        return std::min(SightKeep(SightParams(material), camera, world),
                        HoleWallKeep(material.GetVector("_PlayerPos"), material.GetFloat("_FadeNear"),
                                     material.GetFloat("_FadeFar"), world));
    }
    if (name == "Custom/DoorWall" || name == "Custom/WallOutline") {
        return SightKeep(SightParams(material), camera, world);
    }
    return 1.0f;
}

}  // namespace engine
