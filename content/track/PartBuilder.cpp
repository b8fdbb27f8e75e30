/*
 * Assembles track pieces from a few nested helpers: Slab calls Solid, Solid calls Visual and
 * Visual calls Marker, each adding one thing to the object it gets back. The new objects become
 * children of the given parent, and the returned pointers are for further setup by the caller.
 * Positions and angles are local to that parent.
 */
#include "content/track/PartBuilder.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "game/track/Road.h"

namespace content {

std::string PartBuilder::BaseName(const engine::GameObject& root) {
    constexpr std::string_view kClone = "(Clone)";
    std::string_view name = root.name();
    if (name.ends_with(kClone)) {
        name.remove_suffix(kClone.size());
    }
    return std::string(name);
}

engine::GameObject* PartBuilder::Marker(engine::GameObject& parent, std::string name, const glm::vec3& pos,
                                        const glm::vec3& eulerDegrees) {
    engine::GameObject* marker = parent.CreateChild(std::move(name));
    marker->transform().localPosition = pos;
    marker->transform().SetLocalEulerAngles(eulerDegrees);
    return marker;
}

engine::GameObject* PartBuilder::Visual(engine::GameObject& parent, std::string name, const glm::vec3& center,
                                        const glm::vec3& size, const glm::vec3& eulerDegrees) {
    engine::GameObject* obj = Marker(parent, std::move(name), center, eulerDegrees);
    // The size goes on the child, so the object itself keeps its own scale and Solid can give its
    // collider the same size unscaled.
    obj->CreateChild("Mesh")->transform().localScale = size;
    return obj;
}

engine::GameObject* PartBuilder::Solid(engine::GameObject& parent, std::string name, const glm::vec3& center,
                                       const glm::vec3& size, int layer, const glm::vec3& eulerDegrees) {
    engine::GameObject* obj = Visual(parent, std::move(name), center, size, eulerDegrees);
    // This must follow Visual, so that the "Mesh" child already exists and receives the layer too.
    obj->SetLayerRecursively(layer);
    obj->AddComponent<engine::BoxCollider>()->size = size;
    return obj;
}

engine::GameObject* PartBuilder::Slab(engine::GameObject& parent, std::string name, float z0, float z1,
                                      float y, int layer) {
    // The centre lies half a thickness under y, which puts the top face at y: for y = 0 the centre
    // is at -0.25.
    return Solid(parent, std::move(name), {0.0f, y - 0.5f * kSlabThickness, 0.5f * (z0 + z1)},
                 {kRoadWidth, kSlabThickness, z1 - z0}, layer);
}

engine::GameObject* PartBuilder::DetailGroup(engine::GameObject& root) {
    engine::GameObject* group = root.CreateChild("TY_" + BaseName(root));
    group->CreateChild("L");
    group->CreateChild("H");
    return group;
}

Road* PartBuilder::AddRoad(engine::GameObject& root, const std::vector<glm::vec3>& points,
                           const glm::vec3& endPos, float endYawDegrees,
                           const std::vector<glm::vec3>& goldSpots) {
    Road* road = root.AddComponent<Road>();
    for (size_t i = 0; i < points.size(); ++i) {
        road->point.emplace_back(Marker(root, fmt::format("Point_{}", i), points[i]));
    }
    road->end = Marker(root, "End", endPos, {0.0f, endYawDegrees, 0.0f});
    for (size_t i = 0; i < goldSpots.size(); ++i) {
        road->goldPoint.emplace_back(Marker(root, fmt::format("GoldPoint_{}", i), goldSpots[i]));
    }
    return road;
}

std::vector<glm::vec3> PartBuilder::PointsAlong(float z0, float z1, float y0, float y1, float spacing) {
    std::vector<glm::vec3> points;
    // At least two intervals means even a short run gets a midpoint. A run of 32 with spacing 8
    // gives n = 4 and points at 8, 16 and 24; a run of 4 gives n = 2 and one point at 2.
    const int n = std::max(2, static_cast<int>(std::ceil((z1 - z0) / spacing)));
    // Starting at 1 and stopping before n leaves out both ends.
    for (int k = 1; k < n; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(n);
        points.emplace_back(0.0f, y0 + (y1 - y0) * t, z0 + (z1 - z0) * t);
    }
    return points;
}

}  // namespace content
