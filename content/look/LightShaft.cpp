#include "content/look/LightShaft.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/GodRayVolumeHelper.h"

namespace content {
namespace {

// One ribbon of the beam: its offset from the axis and half-width (in radii) and its strength.
struct Ribbon {
    float offset;
    float halfWidth;
    float strength;
};
// A broad soft core and two narrow streaks beside it, so the beam reads as rays, not as a plank.
constexpr std::array<Ribbon, 3> kRibbons{{{0.0f, 1.0f, 0.75f}, {-0.55f, 0.32f, 0.55f}, {0.5f, 0.26f, 0.5f}}};
constexpr int kShaftSegments = 8;

}  // namespace

std::shared_ptr<const engine::Mesh> LightShaft::Mesh() {
    static const std::shared_ptr<const engine::Mesh> mesh = [] {
        auto m = std::make_shared<engine::Mesh>();
        m->name = "LightShaft";
        for (const Ribbon& ribbon : kRibbons) {
            const auto first = static_cast<uint32_t>(m->positions.size());
            for (int i = 0; i <= kShaftSegments; ++i) {
                const float t = static_cast<float>(i) / kShaftSegments;
                for (const float u : {0.0f, 1.0f}) {
                    // The vertex stage places every vertex; the position only keeps a rough beam shape.
                    m->positions.emplace_back((u * 2.0f - 1.0f) * ribbon.halfWidth + ribbon.offset, 0.0f, t);
                    m->normals.emplace_back(ribbon.offset, ribbon.halfWidth, 0.0f);
                    m->colors.emplace_back(1.0f, 1.0f, 1.0f, ribbon.strength);
                    m->uvs.emplace_back(u, t);
                }
            }
            for (uint32_t i = 0; i < kShaftSegments; ++i) {
                const uint32_t a = first + 2 * i;
                m->indices.insert(m->indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
            }
        }
        // Two corners no triangle uses: the bounds hold the beam for any aim of the light, so culling
        // never drops a beam in view.
        const float r = kLightDistance;
        for (const float k : {-1.0f, 1.0f}) {
            m->positions.emplace_back(k * r, k * r, k * r);
            m->normals.emplace_back(0.0f, 0.0f, 0.0f);
            m->colors.emplace_back(0.0f);
            m->uvs.emplace_back(0.0f, 0.0f);
        }
        m->RecalculateBounds();
        return m;
    }();
    return mesh;
}

std::shared_ptr<engine::Material> LightShaft::MakeMaterial() {
    auto material = engine::Material::Create("Custom/VolumeShadow");
    material->name = "godRayVolumeMat";
    material->SetColor({1.0f, 0.92f, 0.72f, 0.45f});
    material->SetFloat("_ShaftLength", 12.0f);
    material->SetFloat("_RadiusTop", 0.5f);
    material->SetFloat("_RadiusBottom", 1.2f);
    return material;
}

engine::GameObject* LightShaft::Place(engine::GameObject& parent, const glm::vec3& landing) {
    engine::GameObject* shaft = parent.CreateChild("LightShaft");
    shaft->transform().localPosition = landing;
    auto* renderer = shaft->AddComponent<engine::MeshRenderer>(Mesh(), MakeMaterial());
    renderer->castShadows = false;
    renderer->receiveShadows = false;
    // Awake finds the material; the first frame takes the manager's light marker.
    shaft->AddComponent<GodRayVolumeHelper>();
    return shaft;
}

}  // namespace content
