/*
 * Builds the straight pieces, the start, the finish and the coin from boxes and markers.
 * Registration stores one builder per resource name, and a builder fills whatever root object it
 * is handed. Along a road piece z runs from 0 at the entrance to L at the exit, with the surface
 * at y = 0 and the middle at x = 0, so the "End" marker sits at (0, 0, L). Each builder calls
 * TrackLook last, when its own objects and components are in place.
 */
#include "content/track/RoadTemplates.h"

#include <array>
#include <string>

#include <fmt/format.h>

#include "content/look/TrackLook.h"
#include "content/track/PartBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/physics/SphereCollider.h"
#include "game/data/HelpUtil.h"
#include "game/runner/Card.h"
#include "game/runner/Coin.h"
#include "game/track/Road.h"

namespace content {
namespace {

constexpr std::array<RoadTemplates::Spec, 13> kRoads{{{"Road04", 4.0f, false},
                                                      {"Road08_A", 8.0f, false},
                                                      {"Road08_B", 8.0f, true},
                                                      {"Road12_A", 12.0f, false},
                                                      {"Road12_B", 12.0f, true},
                                                      {"Road16_A", 16.0f, false},
                                                      {"Road16_B", 16.0f, true},
                                                      {"Road18", 18.0f, false},
                                                      {"Road24_A", 24.0f, false},
                                                      {"Road24_B", 24.0f, true},
                                                      {"Road26", 26.0f, false},
                                                      {"Road32_A", 32.0f, false},
                                                      {"Road32_B", 32.0f, true}}};

void BuildRoad(engine::GameObject& root, const RoadTemplates::Spec& spec) {
    const float L = spec.length;
    PartBuilder::Slab(root, "Ground", 0.0f, L, 0.0f);
    engine::GameObject* detail = PartBuilder::DetailGroup(root);
    // These names must match the children DetailGroup creates, since both pointers are
    // dereferenced below.
    engine::GameObject* low = detail->FindChild("L");
    engine::GameObject* high = detail->FindChild("H");
    for (float side : {-1.0f, 1.0f}) {
        const char* tag = side < 0.0f ? "Left" : "Right";
        if (spec.variantB) {
            // The inner edge is at 2.15 - 0.15 = 2.0, half of kRoadWidth, so the wall meets the
            // slab without narrowing it. The curb below reaches the same edge with 2.1 - 0.1.
            PartBuilder::Visual(*high, fmt::format("SideWall_{}", tag), {side * 2.15f, 0.2f, 0.5f * L},
                                {0.3f, 0.4f, L});
        } else {
            PartBuilder::Visual(*high, fmt::format("Curb_{}", tag), {side * 2.1f, 0.1f, 0.5f * L},
                                {0.2f, 0.2f, L});
        }
    }
    // Small things every 8 units, alternating sides.
    int n = 0;
    // The strict test keeps the exit edge clear: Road18 gets details at z = 2 and 10 but not at
    // 18, and Road04 only at z = 2.
    for (float z = 2.0f; z < L; z += 8.0f, ++n) {
        const float side = n % 2 == 0 ? -1.0f : 1.0f;
        if (spec.variantB) {
            PartBuilder::Visual(*low, fmt::format("Stone_{}", n), {side * 2.6f, 0.15f, z},
                                {0.4f, 0.3f, 0.5f});
        } else {
            PartBuilder::Visual(*low, fmt::format("Lamp_{}", n), {side * 2.5f, 0.9f, z},
                                {0.15f, 1.8f, 0.15f});
        }
    }
    // Coin spots fall on the quarter points, so a length of 16 has them at z = 4, 8 and 12. With
    // the default spacing the same piece gets a single curve point, at z = 8.
    PartBuilder::AddRoad(root, PartBuilder::PointsAlong(0.0f, L, 0.0f, 0.0f), {0.0f, 0.0f, L}, 0.0f,
                         {{0.0f, PartBuilder::kCoinHeight, 0.25f * L},
                          {0.0f, PartBuilder::kCoinHeight, 0.5f * L},
                          {0.0f, PartBuilder::kCoinHeight, 0.75f * L}});
    TrackLook::DressRoad(root, L);
}

void BuildStart(engine::GameObject& root) {
    const float L = RoadTemplates::kStartLength;
    PartBuilder::Slab(root, "Ground", 0.0f, L, 0.0f);
    // A centre at half the stripe's 0.02 height rests its underside on the road.
    PartBuilder::Visual(root, "StartLine", {0.0f, 0.01f, L - 1.0f}, {PartBuilder::kRoadWidth, 0.02f, 0.4f});
    PartBuilder::AddRoad(root, {}, {0.0f, 0.0f, L}, 0.0f, {});
    TrackLook::DressStart(root);
}

void BuildEnd(engine::GameObject& root) {
    const float L = RoadTemplates::kEndLength;
    PartBuilder::Slab(root, "Ground", 0.0f, L, 0.0f);
    engine::GameObject* gate = PartBuilder::Marker(root, "Gate", {0.0f, 0.0f, 8.0f});
    // The pillars stand on y = 0 with their inner faces at 2.3 - 0.2 = 2.1, just outside the road
    // edge. Their tops are at 3.5, which is also the underside of the beam (3.7 - 0.2).
    PartBuilder::Visual(*gate, "PillarLeft", {-2.3f, 1.75f, 0.0f}, {0.4f, 3.5f, 0.4f});
    PartBuilder::Visual(*gate, "PillarRight", {2.3f, 1.75f, 0.0f}, {0.4f, 3.5f, 0.4f});
    PartBuilder::Visual(*gate, "Beam", {0.0f, 3.7f, 0.0f}, {5.0f, 0.4f, 0.4f});
    // The card reward hangs over the road before the gate; the builder shows it on card levels only.
    engine::GameObject* card =
        PartBuilder::Visual(root, std::string(RoadTemplates::kCardName),
                            {0.0f, PartBuilder::kCoinHeight, 4.0f}, {0.5f, 0.7f, 0.05f});
    Road* road = PartBuilder::AddRoad(root, {}, {0.0f, 0.0f, L}, 0.0f, {});
    card->AddComponent<runner::Card>();
    // The card must be entry 0. AddRoad got no curve points, so the list is empty here, and
    // inserting at the front would keep the card first even if points were passed.
    road->point.insert(road->point.begin(), engine::Ref<engine::GameObject>(card));
    TrackLook::DressEnd(root);
}

void BuildCoin(engine::GameObject& root) {
    root.SetLayer(HelpUtil::coinLayer);
    auto* volume = root.AddComponent<engine::SphereCollider>();
    volume->isTrigger = true;
    volume->radius = 0.5f;
    engine::GameObject* mesh = root.CreateChild("Mesh");
    mesh->transform().localScale = {0.6f, 0.6f, 0.1f};
    // The tweener is given the "Mesh" child, so changes to that child's transform leave the root
    // and its trigger sphere alone.
    root.AddComponent<Coin>()->tweener.target = mesh;
    TrackLook::DressCoin(root);
}

}  // namespace

std::span<const RoadTemplates::Spec> RoadTemplates::Specs() {
    return kRoads;
}

void RoadTemplates::Register() {
    for (const Spec& spec : kRoads) {
        // Capturing spec by reference is valid because it refers to an element of kRoads, which
        // has static storage and outlives the loop.
        engine::Resources::Register("Part/" + std::string(spec.name),
                                    [&spec](engine::GameObject& root) { BuildRoad(root, spec); });
    }
    engine::Resources::Register("Part/Point_Start", BuildStart);
    engine::Resources::Register("Part/Point_End", BuildEnd);
    engine::Resources::Register("Part/Coin", BuildCoin);
}

}  // namespace content
