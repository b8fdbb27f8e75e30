/*
 * Six fixed specs become bridge templates: registration binds each spec to a builder, and the
 * builder lays out one bridge along +z from the entry at z = 0 to the exit at z = length. The wall
 * kind's ratio window sets both the walkway's width and the values handed to the Hole, so the two
 * agree. The sloped walkway, its ropes, the curve points and the coins all follow the same rise
 * between the decks. Lookup by name reads the same table without building anything.
 */
#include "content/track/BridgeTemplates.h"

#include <array>
#include <cmath>
#include <string>

#include <fmt/format.h>
#include <glm/gtc/constants.hpp>

#include "content/look/TrackLook.h"
#include "content/track/PartBuilder.h"
#include "content/track/SilhouetteBox.h"
#include "content/track/WallBuilder.h"
#include "content/track/WallKind.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "game/data/HelpUtil.h"
#include "game/obstacles/Hole.h"

namespace content {
namespace {

// Each length must exceed twice kDeckLength, or no gap remains and the slope divides by zero. A
// length of 20 leaves a gap from z = 4 to z = 16.
constexpr std::array<BridgeTemplates::Spec, 6> kBridges{{{"Bridge_Flat01", 20.0f, 0.0f, 1},
                                                         {"Bridge_Flat02", 24.0f, 0.0f, 3},
                                                         {"Bridge_Up01", 20.0f, 1.5f, 0},
                                                         {"Bridge_Up02", 24.0f, 2.0f, 2},
                                                         {"Bridge_Down01", 20.0f, -1.5f, 1},
                                                         {"Bridge_Down02", 24.0f, -2.0f, 4}}};

void BuildBridge(engine::GameObject& root, const BridgeTemplates::Spec& spec) {
    const float L = spec.length;
    const float z0 = BridgeTemplates::kDeckLength;
    const float z1 = L - BridgeTemplates::kDeckLength;
    const float rise = spec.rise;
    const WallKind& kind = WallKind::Get(spec.wallKind);
    const float walkwayWidth = SilhouetteBox::WalkwayWidthFor(kind.ratioMin, kind.ratioMax);

    PartBuilder::Slab(root, "DeckIn", 0.0f, z0, 0.0f, HelpUtil::bridgeLayer);
    PartBuilder::Slab(root, "DeckOut", z1, L, rise, HelpUtil::bridgeLayer);
    // A rise of 1.5 over a gap of 12 gives about 7.1 degrees. The tilt is negated because a
    // positive turn about x would dip the +z end.
    const float a = std::atan2(rise, z1 - z0);
    const glm::vec3 normal{0.0f, std::cos(a), -std::sin(a)};
    const glm::vec3 tilt{-glm::degrees(a), 0.0f, 0.0f};
    const glm::vec3 mid{0.0f, 0.5f * rise, 0.5f * (z0 + z1)};
    const float slant = std::hypot(z1 - z0, rise);
    // The centre sinks half a thickness along the slope's normal, so the top face, not the box's
    // middle, meets both deck edges.
    PartBuilder::Solid(root, "Walkway", mid - normal * (0.5f * BridgeTemplates::kWalkwayThickness),
                       {walkwayWidth, BridgeTemplates::kWalkwayThickness, slant}, HelpUtil::bridgeLayer,
                       tilt);

    // The hole wall stands upright on the walkway's middle; its pieces are static and on the ground
    // layer, so only the walkway answers the fall test's rays.
    engine::GameObject* holeWall =
        PartBuilder::Marker(root, std::string(BridgeTemplates::kHoleWallName), mid);
    WallBuilder::Options options;
    options.W = kind.W;
    options.H = kind.H;
    options.rigid = false;
    options.pieceLayer = PartBuilder::kGroundLayer;
    WallBuilder::Build(*holeWall, options);
    Hole* hole = holeWall->AddComponent<Hole>();
    hole->start = PartBuilder::Marker(root, "HoleStart", {0.0f, 0.0f, z0});
    hole->end = PartBuilder::Marker(root, "HoleEnd", {0.0f, rise, z1});
    // Flat bridges count as not up, just like the down ones.
    hole->isUp = rise > 0.0f;
    hole->ratioMin = kind.ratioMin;
    hole->ratioMax = kind.ratioMax;
    hole->walkwayWidth = walkwayWidth;

    // Warm wood: rails on the decks and posts at the walkway's ends (large), ropes along it (small).
    engine::GameObject* detail = PartBuilder::DetailGroup(root);
    engine::GameObject* low = detail->FindChild("L");
    engine::GameObject* high = detail->FindChild("H");
    for (float side : {-1.0f, 1.0f}) {
        const char* tag = side < 0.0f ? "Left" : "Right";
        PartBuilder::Visual(*high, fmt::format("RailIn_{}", tag), {side * 1.9f, 0.5f, 0.5f * z0},
                            {0.15f, 1.0f, z0});
        PartBuilder::Visual(*high, fmt::format("RailOut_{}", tag),
                            {side * 1.9f, rise + 0.5f, 0.5f * (z1 + L)}, {0.15f, 1.0f, L - z1});
        // Posts are centred at deck height, so only their upper half of 1 unit stands above it,
        // just over the ropes at 0.9.
        PartBuilder::Visual(*high, fmt::format("PostIn_{}", tag),
                            {side * (0.5f * walkwayWidth + 0.2f), 0.0f, z0}, {0.2f, 2.0f, 0.2f});
        PartBuilder::Visual(*high, fmt::format("PostOut_{}", tag),
                            {side * (0.5f * walkwayWidth + 0.2f), rise, z1}, {0.2f, 2.0f, 0.2f});
        PartBuilder::Visual(*low, fmt::format("Rope_{}", tag),
                            mid + glm::vec3(side * (0.5f * walkwayWidth + 0.2f), 0.9f, 0.0f),
                            {0.05f, 0.05f, slant}, tilt);
    }

    // PointsAlong leaves out both ends of the gap, so the deck edges are added by hand and no
    // point repeats.
    std::vector<glm::vec3> points{{0.0f, 0.0f, 0.5f * z0}, {0.0f, 0.0f, z0}};
    for (const glm::vec3& p : PartBuilder::PointsAlong(z0, z1, 0.0f, rise, 4.0f)) {
        points.push_back(p);
    }
    points.push_back({0.0f, rise, z1});
    points.push_back({0.0f, rise, 0.5f * (z1 + L)});
    auto over = [&](float z) {
        return glm::vec3(0.0f, rise * (z - z0) / (z1 - z0) + PartBuilder::kCoinHeight, z);
    };
    // The coins sit on either side of the hole wall. With length 20 and rise 1.5 they are at z = 7
    // and 13, at heights 1.375 and 2.125.
    PartBuilder::AddRoad(root, points, {0.0f, rise, L}, 0.0f, {over(mid.z - 3.0f), over(mid.z + 3.0f)});
    TrackLook::DressBridge(root, spec.wallKind, L, rise);
}

}  // namespace

std::span<const BridgeTemplates::Spec> BridgeTemplates::Specs() {
    return kBridges;
}

// Takes the bare name without "Part/"; an unknown name gives null.
const BridgeTemplates::Spec* BridgeTemplates::Find(std::string_view name) {
    for (const Spec& spec : kBridges) {
        if (spec.name == name) {
            return &spec;
        }
    }
    return nullptr;
}

void BridgeTemplates::Register() {
    for (const Spec& spec : kBridges) {
        // Capturing by reference is sound because spec refers to an element of the static table,
        // which outlives the stored builder; a loop copy would dangle.
        engine::Resources::Register("Part/" + std::string(spec.name),
                                    [&spec](engine::GameObject& root) { BuildBridge(root, spec); });
    }
}

}  // namespace content
