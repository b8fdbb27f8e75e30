/*
 * Builds a quarter turn out of straight slabs set around an arc, with one builder registered for
 * each turning direction. A single function gives positions on the arc at a chosen radius, and the
 * slabs, outer curb, posts, road points and exit all come from it. The side factor mirrors both
 * positions and yaw angles, so the two corners share the same code.
 */
#include "content/track/CornerTemplates.h"

#include <array>
#include <cmath>
#include <string>

#include <fmt/format.h>
#include <glm/gtc/constants.hpp>

#include "content/look/TrackLook.h"
#include "content/track/PartBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "game/runner/Corner.h"

namespace content {
namespace {

// The side has to be exactly +1 or -1: it multiplies distances as well as angles, so another size
// would distort the arc.
constexpr std::array<CornerTemplates::Spec, 2> kCorners{{{"Corner01", 1.0f}, {"Corner02", -1.0f}}};

// The centre line at `degrees` into the turn: it starts at the origin heading +z and ends heading
// along side * x.
glm::vec3 ArcPoint(float side, float degrees, float radius = CornerTemplates::kRadius) {
    // The turn's centre lies at x = side * 6. A larger radius moves the point outwards: for side
    // +1 at 0 degrees, radius 8 gives x = -2, while the default radius gives the origin.
    const float a = glm::radians(degrees);
    return {side * (CornerTemplates::kRadius - radius * std::cos(a)), 0.0f, radius * std::sin(a)};
}

void BuildCorner(engine::GameObject& root, const CornerTemplates::Spec& spec) {
    const float R = CornerTemplates::kRadius;
    const float step = 90.0f / static_cast<float>(CornerTemplates::kSegments);
    const float half = 0.5f * PartBuilder::kRoadWidth;
    // Each slab covers its sector's outer chord, with a little overlap so the arc has no seams.
    const float slabLength = 2.0f * (R + half) * std::sin(glm::radians(0.5f * step)) + 0.1f;
    engine::GameObject* detail = PartBuilder::DetailGroup(root);
    engine::GameObject* low = detail->FindChild("L");
    engine::GameObject* high = detail->FindChild("H");
    for (int k = 0; k < CornerTemplates::kSegments; ++k) {
        // Slabs are placed at the middle of their sectors, at 7.5, 22.5 and so on up to 82.5
        // degrees, and yawed to follow the arc there.
        const float mid = (static_cast<float>(k) + 0.5f) * step;
        const glm::vec3 yaw{0.0f, spec.side * mid, 0.0f};
        glm::vec3 center = ArcPoint(spec.side, mid);
        // Sinks the slab by half its thickness so that its top face lies at height 0.
        center.y = -0.5f * PartBuilder::kSlabThickness;
        PartBuilder::Solid(root, fmt::format("Ground_{}", k), center,
                           {PartBuilder::kRoadWidth, PartBuilder::kSlabThickness, slabLength},
                           PartBuilder::kGroundLayer, yaw);
        // The curb is 0.2 wide and centred 0.1 beyond the road's edge, so its inner face touches
        // the edge without covering the road.
        glm::vec3 rail = ArcPoint(spec.side, mid, R + half + 0.1f);
        rail.y = 0.1f;
        PartBuilder::Visual(*high, fmt::format("Curb_{}", k), rail, {0.2f, 0.2f, slabLength}, yaw);
        glm::vec3 post = ArcPoint(spec.side, mid, R + half + 0.5f);
        post.y = 0.9f;
        PartBuilder::Visual(*low, fmt::format("Post_{}", k), post, {0.15f, 1.8f, 0.15f});
    }
    std::vector<glm::vec3> points;
    // Gives the inner points at 15, 30, 45, 60 and 75 degrees. The entry at the origin is left
    // out, and the exit at (side * 6, 0, 6) goes to AddRoad on its own with its heading.
    for (int k = 1; k < CornerTemplates::kSegments; ++k) {
        points.push_back(ArcPoint(spec.side, static_cast<float>(k) * step));
    }
    const glm::vec3 exit = ArcPoint(spec.side, 90.0f);
    PartBuilder::AddRoad(root, points, exit, spec.side * 90.0f, {});
    Corner* corner = root.AddComponent<Corner>();
    corner->start = PartBuilder::Marker(root, "CornerStart", glm::vec3(0.0f));
    corner->end = PartBuilder::Marker(root, "CornerEnd", exit, {0.0f, spec.side * 90.0f, 0.0f});
    TrackLook::DressCorner(root, spec.side);
}

}  // namespace

std::span<const CornerTemplates::Spec> CornerTemplates::Specs() {
    return kCorners;
}

void CornerTemplates::Register() {
    for (const Spec& spec : kCorners) {
        engine::Resources::Register("Part/" + std::string(spec.name),
                                    [&spec](engine::GameObject& root) { BuildCorner(root, spec); });
    }
}

}  // namespace content
