/*
 * Builds each slope piece from a length and a signed rise, from which the pitch, the slanted
 * length and the surface normal are derived. The surface runs from (0, 0, 0) to (0, rise, L), and
 * the slab, trigger volume and curbs share one tilt and are placed around its midpoint. Lamps,
 * curve points and the coin spot take their heights from the same straight line, so a change to
 * the rise moves them all together.
 */
#include "content/track/SlopeTemplates.h"

#include <array>
#include <cmath>
#include <string>

#include <fmt/format.h>
#include <glm/gtc/constants.hpp>

#include "content/look/TrackLook.h"
#include "content/track/PartBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "game/data/HelpUtil.h"

namespace content {
namespace {

constexpr std::array<SlopeTemplates::Spec, 5> kSlopes{{{"Slope_Up12", 12.0f, 2.116f},
                                                       {"Slope_Up16", 16.0f, 2.82f},
                                                       {"Slope_Down16", 16.0f, -1.39f},
                                                       {"Slope_Down24", 24.0f, -2.1f},
                                                       {"Slope_Down40", 40.0f, -3.5f}}};

void BuildSlope(engine::GameObject& root, const SlopeTemplates::Spec& spec) {
    const float L = spec.length;
    // For Slope_Up16 atan2(2.82, 16) is about 10 degrees, giving a pitch of about -10.
    const float pitch = -glm::degrees(std::atan2(spec.rise, L));  // a negative pitch lifts +z
    // Tilted boxes need the length along the incline, not L: about 16.25 for Slope_Up16. With L
    // they would fall short of both ends.
    const float slant = std::sqrt(L * L + spec.rise * spec.rise);
    const glm::vec3 tilt{pitch, 0.0f, 0.0f};
    const glm::vec3 mid{0.0f, 0.5f * spec.rise, 0.5f * L};
    const float a = std::atan2(spec.rise, L);
    const glm::vec3 normal{0.0f, std::cos(a), -std::sin(a)};

    // Moving down the normal by half the thickness puts the slab's top face, not its centre, on
    // the surface line.
    PartBuilder::Solid(root, "Ground", mid - normal * (0.5f * PartBuilder::kSlabThickness),
                       {PartBuilder::kRoadWidth, PartBuilder::kSlabThickness, slant},
                       PartBuilder::kGroundLayer, tilt);
    // A rise of exactly 0 would count as down.
    const bool up = spec.rise > 0.0f;
    // Half the trigger height along the normal sets the bottom of the volume on the road surface.
    engine::GameObject* volume = PartBuilder::Marker(
        root, up ? "UpTrigger" : "DownTrigger", mid + normal * (0.5f * SlopeTemplates::kTriggerHeight), tilt);
    volume->SetLayer(up ? HelpUtil::upLayer : HelpUtil::downLayer);
    auto* box = volume->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = {PartBuilder::kRoadWidth, SlopeTemplates::kTriggerHeight, slant};

    engine::GameObject* detail = PartBuilder::DetailGroup(root);
    for (float side : {-1.0f, 1.0f}) {
        PartBuilder::Visual(*detail->FindChild("H"), side < 0.0f ? "Curb_Left" : "Curb_Right",
                            mid + glm::vec3(side * 2.1f, 0.1f, 0.0f), {0.2f, 0.2f, slant}, tilt);
    }
    int n = 0;
    for (float z = 2.0f; z < L; z += 8.0f, ++n) {
        // The first term is the surface height at z, and 0.9 is half the lamp's height. No tilt is
        // passed, so lamps stand upright.
        PartBuilder::Visual(*detail->FindChild("L"), fmt::format("Lamp_{}", n),
                            {(n % 2 == 0 ? -2.5f : 2.5f), spec.rise * z / L + 0.9f, z}, {0.15f, 1.8f, 0.15f});
    }
    // Slope_Up12 with spacing 4 gets points at z = 4 and 8, at heights of about 0.71 and 1.41. The
    // exit yaw is 0.
    PartBuilder::AddRoad(root, PartBuilder::PointsAlong(0.0f, L, 0.0f, spec.rise, 4.0f), {0.0f, spec.rise, L},
                         0.0f, {{0.0f, 0.5f * spec.rise + PartBuilder::kCoinHeight, 0.5f * L}});
    TrackLook::DressSlope(root, L, spec.rise);
}

}  // namespace

std::span<const SlopeTemplates::Spec> SlopeTemplates::Specs() {
    return kSlopes;
}

void SlopeTemplates::Register() {
    for (const Spec& spec : kSlopes) {
        engine::Resources::Register("Part/" + std::string(spec.name),
                                    [&spec](engine::GameObject& root) { BuildSlope(root, spec); });
    }
}

}  // namespace content
