#include "content/track/WallFlash.h"

#include <memory>
#include <string>

#include "content/look/SceneLook.h"
#include "content/track/PartBuilder.h"
#include "content/track/WallBuilder.h"
#include "content/track/WallKind.h"
#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/obstacles/EdgeFlash.h"

namespace content {
namespace {

// A bar of unit length along x and unit thickness along y, on the plane z = 0: ink rims at both edges
// of the thickness and the red core between them.
std::shared_ptr<const engine::Mesh> BarMesh() {
    static const std::shared_ptr<const engine::Mesh> mesh = [] {
        auto m = std::make_shared<engine::Mesh>();
        m->name = "WallFlashBar";
        auto band = [&](float y0, float y1, const glm::vec3& colour) {
            const auto base = static_cast<uint32_t>(m->positions.size());
            for (const glm::vec2 p :
                 {glm::vec2(-0.5f, y0), glm::vec2(0.5f, y0), glm::vec2(0.5f, y1), glm::vec2(-0.5f, y1)}) {
                m->positions.emplace_back(p, 0.0f);
                m->normals.emplace_back(0.0f, 0.0f, -1.0f);
                m->colors.emplace_back(colour, 1.0f);
            }
            m->indices.insert(m->indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        };
        constexpr float kEdge = WallFlash::kRim / WallFlash::kThickness;
        band(-0.5f, -0.5f + kEdge, SceneLook::kGuideInk);
        band(-0.5f + kEdge, 0.5f - kEdge, SceneLook::kFlashCore);
        band(0.5f - kEdge, 0.5f, SceneLook::kGuideInk);
        m->RecalculateBounds();
        return m;
    }();
    return mesh;
}

// A bar at `centre`, its length along x turned by `rollDegrees` about z, drawn by its "Mesh" child.
engine::GameObject* Bar(engine::GameObject& parent, std::string name, const glm::vec3& centre, float length,
                        float rollDegrees) {
    engine::GameObject* bar = PartBuilder::Visual(
        parent, std::move(name), centre, {length, WallFlash::kThickness, 1.0f}, {0.0f, 0.0f, rollDegrees});
    auto* renderer =
        bar->FindChild("Mesh")->AddComponent<engine::MeshRenderer>(BarMesh(), SceneLook::Get().flashMat);
    renderer->castShadows = false;
    renderer->receiveShadows = false;
    bar->SetActive(false);
    return bar;
}

}  // namespace

EdgeFlash* WallFlash::Build(engine::GameObject& root, float W, float H) {
    const float w = WallBuilder::kOutlineWidth;
    // The outline strips stand on the wall's face (half its thickness before its plane), 0.02 deep.
    const float z = -0.5f * WallKind::kThickness - 0.035f;
    // Centred on the strips; the top bar spans the side bars' outer edges, the side bars reach up to the
    // top bar's, so either flash closes the corners.
    const float sideX = 0.5f * W + 0.5f * w;
    const float topY = H + 0.5f * w;
    const float outer = topY + 0.5f * kThickness;
    engine::GameObject* group = PartBuilder::Marker(root, "EdgeFlash", glm::vec3(0.0f));
    auto* flash = root.AddComponent<EdgeFlash>();
    flash->top = Bar(*group, "FlashTop", {0.0f, topY, z}, 2.0f * sideX + kThickness, 0.0f);
    flash->left = Bar(*group, "FlashLeft", {-sideX, 0.5f * outer, z}, outer, 90.0f);
    flash->right = Bar(*group, "FlashRight", {sideX, 0.5f * outer, z}, outer, 90.0f);
    return flash;
}

}  // namespace content
