// Renderers and scenery for the track templates. Road surfaces take roadMat, roadside things and
// buildings buildMat (both recoloured by the theme), walls their kind's colour with white outlines.
// Scenery is placed by a hash of the template's name, never by the game's random generator, so a
// template always looks the same and building it draws no game random numbers.
#include "content/look/TrackLook.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <glm/gtc/constants.hpp>

#include "content/look/LookMeshes.h"
#include "content/look/SceneLook.h"
#include "content/track/BridgeTemplates.h"
#include "content/track/CornerTemplates.h"
#include "content/track/PartBuilder.h"
#include "content/track/RoadTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/obstacles/Hole.h"

namespace content {
namespace {

using engine::GameObject;

// One road image spans the road's width and 4 units of its length.
constexpr glm::vec2 kRoadTile{PartBuilder::kRoadWidth, 4.0f};
// Where buildings stand their feet, well under the ground plane so the track never sees them end.
constexpr float kBuildingFoot = -SceneLook::kVoidDepth - 12.0f;
// Nearest building row: clear of the 4.4-wide walls, and of a parallel road 12 units away.
constexpr float kNearRow = 5.6f;

constexpr glm::vec4 kCurb{0.94f, 0.91f, 0.85f, 1.0f};
constexpr glm::vec4 kStoneWall{0.8f, 0.73f, 0.64f, 1.0f};
constexpr glm::vec4 kRock{0.7f, 0.68f, 0.64f, 1.0f};
constexpr glm::vec4 kPillar{0.78f, 0.74f, 0.7f, 1.0f};
constexpr glm::vec4 kRope{0.95f, 0.85f, 0.62f, 1.0f};
constexpr std::array<glm::vec4, 6> kFacades{{{0.93f, 0.82f, 0.66f, 1.0f},
                                             {0.88f, 0.56f, 0.42f, 1.0f},
                                             {0.52f, 0.78f, 0.72f, 1.0f},
                                             {0.76f, 0.68f, 0.88f, 1.0f},
                                             {0.97f, 0.93f, 0.84f, 1.0f},
                                             {0.64f, 0.77f, 0.92f, 1.0f}}};
constexpr std::array<glm::vec4, 2> kRoofs{{{0.74f, 0.3f, 0.24f, 1.0f}, {0.36f, 0.43f, 0.56f, 1.0f}}};
constexpr glm::vec4 kTrackWhite{1.0f};
constexpr glm::vec4 kGateCoral{0.96f, 0.34f, 0.3f, 1.0f};
constexpr glm::vec4 kGateTeal{0.1f, 0.72f, 0.68f, 1.0f};
constexpr glm::vec4 kGateYellow{1.0f, 0.82f, 0.2f, 1.0f};

// A small deterministic stream (FNV-1a seed, xorshift steps) for scenery placement.
class Scatter {
public:
    explicit Scatter(std::string_view seed) {
        for (const char c : seed) {
            m_State = (m_State ^ static_cast<uint8_t>(c)) * 16777619u;
        }
        m_State |= 1u;
    }
    float Next() {
        m_State ^= m_State << 13;
        m_State ^= m_State >> 17;
        m_State ^= m_State << 5;
        return static_cast<float>(m_State & 0xffffffu) / static_cast<float>(0xffffff);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
    int Index(int count) { return std::min(static_cast<int>(Next() * static_cast<float>(count)), count - 1); }

private:
    uint32_t m_State = 2166136261u;
};

GameObject* MeshOf(GameObject& owner) {
    return owner.name() == "Mesh" ? &owner : owner.FindChild("Mesh");
}

glm::vec3 SizeOf(GameObject& owner) {
    GameObject* mesh = MeshOf(owner);
    return mesh != nullptr ? mesh->transform().localScale : glm::vec3(1.0f);
}

const SceneLook& Look() {
    return SceneLook::Get();
}

void PaintSurface(GameObject& obj, const std::shared_ptr<engine::Material>& material, const glm::vec2& tile) {
    TrackLook::Attach(obj, LookMeshes::TiledBox(SizeOf(obj), tile), material, true);
}

GameObject* DetailGroupOf(GameObject& root) {
    for (size_t i = 0; i < root.childCount(); ++i) {
        GameObject* child = root.GetChild(i);
        if (child->name().starts_with("TY_")) {
            return child;
        }
    }
    return nullptr;
}

// Every child of a detail group's "L" and "H", by the kind its name says.
template <typename Paint>
void ForEachDetail(GameObject& group, Paint paint) {
    for (const char* level : {"L", "H"}) {
        if (GameObject* holder = group.FindChild(level)) {
            for (size_t i = 0; i < holder->childCount(); ++i) {
                paint(*holder->GetChild(i));
            }
        }
    }
}

void PaintRoadside(GameObject& root) {
    GameObject* group = DetailGroupOf(root);
    if (group == nullptr) {
        return;
    }
    const auto& build = Look().buildMat;
    ForEachDetail(*group, [&](GameObject& obj) {
        const std::string_view name = obj.name();
        std::shared_ptr<const engine::Mesh> mesh;
        if (name.starts_with("Lamp") || name.starts_with("Post")) {
            mesh = LookMeshes::Lamp();
        } else if (name.starts_with("Stone")) {
            mesh = LookMeshes::Rock(kRock);
        } else if (name.starts_with("SideWall")) {
            mesh = LookMeshes::Box(kStoneWall);
        } else {
            mesh = LookMeshes::Box(kCurb);
        }
        TrackLook::Attach(obj, std::move(mesh), build, true);
    });
}

// A building of one to three parts standing at `foot` (x, z on the part; y unused) up to `top`.
void AddBuilding(GameObject& holder, const std::string& name, const glm::vec3& foot, float top, float yaw,
                 Scatter& scatter, float maxHalfWidth) {
    const auto& build = Look().buildMat;
    GameObject* building =
        PartBuilder::Marker(holder, name, {foot.x, kBuildingFoot, foot.z}, {0.0f, yaw, 0.0f});
    const float width = 2.0f * scatter.Range(0.7f, maxHalfWidth);
    const float depth = scatter.Range(1.6f, 3.2f);
    const float height = top - kBuildingFoot;
    const glm::vec4 facade = kFacades[static_cast<size_t>(scatter.Index(static_cast<int>(kFacades.size())))];
    GameObject* body =
        PartBuilder::Visual(*building, "Body", {0.0f, 0.5f * height, 0.0f}, {width, height, depth});
    TrackLook::Attach(*body, LookMeshes::Box(facade), build, true);
    // A band a little wider than the body at the top, then a roof or a smaller upper storey.
    GameObject* cornice = PartBuilder::Visual(*building, "Cornice", {0.0f, height - 0.15f, 0.0f},
                                              {width + 0.2f, 0.3f, depth + 0.2f});
    TrackLook::Attach(*cornice, LookMeshes::Box(kCurb), build, true);
    const float pick = scatter.Next();
    if (pick < 0.45f) {
        const float roofHeight = 0.45f * width;
        GameObject* roof = PartBuilder::Visual(*building, "Roof", {0.0f, height + 0.5f * roofHeight, 0.0f},
                                               {width, roofHeight, depth + 0.1f});
        const glm::vec4 tile = kRoofs[static_cast<size_t>(scatter.Index(static_cast<int>(kRoofs.size())))];
        TrackLook::Attach(*roof, LookMeshes::Roof(tile), build, true);
    } else if (pick < 0.8f) {
        const float upper = scatter.Range(0.8f, 2.0f);
        GameObject* storey = PartBuilder::Visual(*building, "Upper", {0.0f, height + 0.5f * upper, 0.0f},
                                                 {0.6f * width, upper, 0.6f * depth});
        TrackLook::Attach(*storey, LookMeshes::Box(facade), build, true);
    }
}

// Buildings either side of a straight run from 0 to length whose road rises by `rise`: a near row
// whose roofs frame the road, and a far row that stays under the road's level.
void LineStraight(GameObject& holder, std::string_view seed, float length, float rise) {
    Scatter scatter(seed);
    int n = 0;
    for (float z = scatter.Range(2.0f, 4.0f); z < length - 1.0f; z += scatter.Range(6.5f, 9.5f)) {
        const float road = rise * z / length;
        for (const float side : {-1.0f, 1.0f}) {
            if (scatter.Next() < 0.8f) {
                AddBuilding(holder, fmt::format("Building_{}", n++),
                            {side * scatter.Range(kNearRow, kNearRow + 0.8f), 0.0f, z},
                            road + scatter.Range(-1.5f, 7.0f), 0.0f, scatter, 1.2f);
            }
            if (scatter.Next() < 0.6f) {
                AddBuilding(holder, fmt::format("Building_{}", n++),
                            {side * scatter.Range(9.0f, 14.0f), 0.0f, z + scatter.Range(-2.0f, 2.0f)},
                            road - scatter.Range(1.0f, 6.0f), 0.0f, scatter, 2.0f);
            }
        }
    }
}

void PaintWallPieces(GameObject& parent, const std::shared_ptr<engine::Material>& material, bool isStatic) {
    // Pieces come column by column, bottom up: alternate two shades like bricks.
    float columnX = 1e9f;
    int column = -1;
    int row = 0;
    for (size_t i = 0; i < parent.childCount(); ++i) {
        GameObject& child = *parent.GetChild(i);
        const std::string_view name = child.name();
        if (name.starts_with("Piece_")) {
            const float x = child.transform().localPosition.x;
            if (std::abs(x - columnX) > 1e-4f) {
                columnX = x;
                ++column;
                row = 0;
            }
            const float shade = (column + row++) % 2 == 0 ? 1.0f : 0.93f;
            TrackLook::Attach(child, LookMeshes::Box({shade, shade, shade, 1.0f}), material, isStatic);
            // The piece's part of the white outline round the opening, if it borders it.
            for (size_t s = 0; s < child.childCount(); ++s) {
                GameObject& strip = *child.GetChild(s);
                if (!strip.name().starts_with("Outline_")) {
                    continue;
                }
                if (auto* renderer =
                        TrackLook::Attach(strip, LookMeshes::Box(), Look().outlineMat, isStatic)) {
                    renderer->castShadows = false;
                }
            }
        } else if (name.starts_with("Dress_")) {
            TrackLook::Attach(child, LookMeshes::Box({0.7f, 0.7f, 0.7f, 1.0f}), material, isStatic);
        }
    }
}

// The hole wall draws as one renderer of its own, so that its hole can give it a material instance
// that dissolves around the runner (the camera behind it then sees the runner through the wall). The
// pieces keep their colliders; the white outline's strips on them keep their own renderers.
void MergeHoleWall(GameObject& holeWall) {
    Hole* hole = holeWall.GetComponent<Hole>();
    if (hole == nullptr) {
        return;
    }
    const glm::mat4 toWall = glm::inverse(holeWall.transform().WorldMatrix());
    std::vector<engine::Mesh::Part> parts;
    std::shared_ptr<engine::Material> material;
    std::vector<engine::MeshRenderer*> renderers;
    holeWall.GetComponentsInChildren<engine::MeshRenderer>(renderers, true);
    for (engine::MeshRenderer* renderer : renderers) {
        const std::string_view owner = renderer->gameObject().parent() != nullptr
                                           ? std::string_view(renderer->gameObject().parent()->name())
                                           : std::string_view();
        if (!owner.starts_with("Piece_") && !owner.starts_with("Dress_")) {
            continue;
        }
        material = renderer->material();
        parts.push_back({renderer->mesh, toWall * renderer->transform().WorldMatrix()});
        renderer->SetEnabled(false);
    }
    if (parts.empty()) {
        return;
    }
    auto* merged = holeWall.AddComponent<engine::MeshRenderer>(engine::Mesh::Combine(parts), material);
    hole->render = merged;
}

// The ground far below every track: one plane under the start piece, as wide as any level.
void AddVoid(GameObject& root) {
    GameObject* ground =
        PartBuilder::Visual(root, "Void", {0.0f, -SceneLook::kVoidDepth, 0.0f}, {4000.0f, 1.0f, 4000.0f});
    if (auto* renderer = TrackLook::Attach(*ground, LookMeshes::Ground(), Look().voidMat, true)) {
        renderer->castShadows = false;
        renderer->receiveShadows = false;
    }
}

// Two striped posts and a beam over the road at `parent`'s origin, high enough for every camera view
// (the running views sit up to 4.6 over the road) to pass under it.
void AddArch(GameObject& parent, const glm::vec4& stripe,
             const std::shared_ptr<engine::Material>& beamMaterial,
             const std::shared_ptr<const engine::Mesh>& beamMesh) {
    for (const float side : {-1.0f, 1.0f}) {
        GameObject* post = PartBuilder::Visual(parent, side < 0.0f ? "ArchLeft" : "ArchRight",
                                               {side * 2.35f, 2.6f, 0.0f}, {0.35f, 5.2f, 0.35f});
        TrackLook::Attach(*post, LookMeshes::Striped(stripe, kTrackWhite, 7), Look().gateMat, true);
    }
    GameObject* beam = PartBuilder::Visual(parent, "ArchBeam", {0.0f, 5.4f, 0.0f}, {5.05f, 0.45f, 0.3f});
    TrackLook::Attach(*beam, beamMesh, beamMaterial, true);
}

}  // namespace

engine::MeshRenderer* TrackLook::Attach(GameObject& owner, std::shared_ptr<const engine::Mesh> mesh,
                                        std::shared_ptr<engine::Material> material, bool isStatic) {
    GameObject* target = MeshOf(owner);
    if (target == nullptr) {
        return nullptr;
    }
    auto* renderer = target->AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
    renderer->isStatic = isStatic;
    return renderer;
}

void TrackLook::DressRoad(GameObject& root, float length) {
    if (GameObject* ground = root.FindChild("Ground")) {
        PaintSurface(*ground, Look().roadMat, kRoadTile);
    }
    PaintRoadside(root);
    if (GameObject* group = DetailGroupOf(root)) {
        LineStraight(*group->FindChild("H"), PartBuilder::BaseName(root), length, 0.0f);
    }
}

void TrackLook::DressStart(GameObject& root) {
    if (GameObject* ground = root.FindChild("Ground")) {
        PaintSurface(*ground, Look().roadMatNew, kRoadTile);
    }
    if (GameObject* line = root.FindChild("StartLine")) {
        // Squares of 0.4 across, two rows deep.
        PaintSurface(*line, Look().checkerMat, {0.8f, 0.4f});
        AddArch(*line, kGateTeal, Look().gateMat, LookMeshes::Box(kGateYellow));
    }
    GameObject* scenery = root.CreateChild("Scenery");
    LineStraight(*scenery, "Point_Start", RoadTemplates::kStartLength + 6.0f, 0.0f);
    AddVoid(root);
}

void TrackLook::DressEnd(GameObject& root) {
    if (GameObject* ground = root.FindChild("Ground")) {
        PaintSurface(*ground, Look().roadMatNew, kRoadTile);
    }
    if (GameObject* gate = root.FindChild("Gate")) {
        for (const char* name : {"PillarLeft", "PillarRight"}) {
            if (GameObject* pillar = gate->FindChild(name)) {
                Attach(*pillar, LookMeshes::Striped(kGateCoral, kTrackWhite, 7), Look().gateMat, true);
            }
        }
        if (GameObject* beam = gate->FindChild("Beam")) {
            PaintSurface(*beam, Look().checkerMat, {0.8f, 0.8f});
        }
    }
    if (GameObject* card = root.FindChild(RoadTemplates::kCardName)) {
        Attach(*card, LookMeshes::Card(), Look().cardMat, false);
    }
    GameObject* scenery = root.CreateChild("Scenery");
    LineStraight(*scenery, "Point_End", RoadTemplates::kEndLength, 0.0f);
}

void TrackLook::DressCoin(GameObject& root) {
    Attach(root, LookMeshes::Coin(), Look().coinMat, false);
}

void TrackLook::DressCorner(GameObject& root, float side) {
    int slab = 0;
    for (size_t i = 0; i < root.childCount(); ++i) {
        GameObject& child = *root.GetChild(i);
        if (child.name().starts_with("Ground")) {
            PaintSurface(child, Look().roadMat, kRoadTile);
            // Neighbouring slabs overlap a little on one plane: lift every other drawn top a hair
            // so their overlap does not flicker (the collider stays where it is).
            GameObject* mesh = MeshOf(child);
            if (slab++ % 2 == 1 && mesh != nullptr) {
                mesh->transform().localPosition.y += 0.004f;
            }
        }
    }
    PaintRoadside(root);
    GameObject* group = DetailGroupOf(root);
    if (group == nullptr) {
        return;
    }
    // Only outside the turn: inside it the camera swings across.
    Scatter scatter(PartBuilder::BaseName(root));
    const float R = CornerTemplates::kRadius;
    int n = 0;
    for (const float degrees : {18.0f, 45.0f, 72.0f}) {
        const float a = glm::radians(degrees);
        const float radius = R + scatter.Range(kNearRow + 0.4f, kNearRow + 1.6f);
        const glm::vec3 foot{side * (R - radius * std::cos(a)), 0.0f, radius * std::sin(a)};
        AddBuilding(*group->FindChild("H"), fmt::format("Building_{}", n++), foot, scatter.Range(0.0f, 7.0f),
                    side * degrees, scatter, 1.2f);
    }
}

void TrackLook::DressSlope(GameObject& root, float length, float rise) {
    if (GameObject* ground = root.FindChild("Ground")) {
        PaintSurface(*ground, Look().roadMat, kRoadTile);
    }
    PaintRoadside(root);
    if (GameObject* group = DetailGroupOf(root)) {
        LineStraight(*group->FindChild("H"), PartBuilder::BaseName(root), length, rise);
    }
}

void TrackLook::DressBridge(GameObject& root, int wallKind, float length, float rise) {
    const SceneLook& look = Look();
    for (const char* name : {"DeckIn", "DeckOut"}) {
        if (GameObject* deck = root.FindChild(name)) {
            PaintSurface(*deck, look.woodMat, {PartBuilder::kRoadWidth, 2.0f});
        }
    }
    if (GameObject* walkway = root.FindChild("Walkway")) {
        PaintSurface(*walkway, look.walkwayMat, {SizeOf(*walkway).x, 2.0f});
    }
    if (GameObject* holeWall = root.FindChild(BridgeTemplates::kHoleWallName)) {
        DressWall(*holeWall, wallKind, false);
        MergeHoleWall(*holeWall);
    }
    GameObject* group = DetailGroupOf(root);
    if (group == nullptr) {
        return;
    }
    ForEachDetail(*group, [&](GameObject& obj) {
        if (obj.name().starts_with("Rope")) {
            Attach(obj, LookMeshes::Box(kRope), look.woodMat, true);
        } else {
            PaintSurface(obj, look.woodMat, {1.0f, 2.0f});
        }
    });
    // Stone supports under both decks, and a few deep towers beside the gap.
    GameObject* high = group->FindChild("H");
    const float deck = BridgeTemplates::kDeckLength;
    int n = 0;
    for (const auto& [z, top] : {std::pair{0.5f * deck, 0.0f}, std::pair{length - 0.5f * deck, rise}}) {
        for (const float side : {-1.0f, 1.0f}) {
            const float bottom = kBuildingFoot;
            const float upper = top - PartBuilder::kSlabThickness;
            GameObject* pillar =
                PartBuilder::Visual(*high, fmt::format("Support_{}", n++),
                                    {side * 1.5f, 0.5f * (upper + bottom), z}, {0.7f, upper - bottom, 0.7f});
            Attach(*pillar, LookMeshes::Box(kPillar), look.buildMat, true);
        }
    }
    Scatter scatter(PartBuilder::BaseName(root));
    for (const float side : {-1.0f, 1.0f}) {
        AddBuilding(*high, fmt::format("Building_{}", n++),
                    {side * scatter.Range(8.0f, 12.0f), 0.0f, scatter.Range(0.3f, 0.7f) * length},
                    scatter.Range(-9.0f, -4.0f), 0.0f, scatter, 2.0f);
    }
}

void TrackLook::DressWall(GameObject& parent, int kind, bool breakable) {
    const size_t k = static_cast<size_t>(std::clamp(kind, 0, SceneLook::kWallKinds - 1));
    PaintWallPieces(parent, breakable ? Look().doorMat[k] : Look().holeWallMat[k], !breakable);
}

}  // namespace content
