/*
 * Finds a light-shaft material in Awake, takes GameManager's lightDir in Start, after
 * GameManager's Awake has set it, and writes one shader vector per frame. Without a light or a
 * material Update does nothing.
 */
#include "game/flow/GodRayVolumeHelper.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/GameManager.h"

void GodRayVolumeHelper::Awake() {
    const engine::MeshRenderer* renderer = gameObject().GetComponentInChildren<engine::MeshRenderer>(true);
    if (renderer == nullptr) {
        return;
    }
    // The last light-shaft material of the first renderer.
    for (const auto& material : renderer->materials) {
        if (material && material->shader() &&
            material->shader()->name().find("VolumeShadow") != std::string::npos) {
            godRayVolumeMateril = material;
        }
    }
}

void GodRayVolumeHelper::Start() {
    if (GameManager::Instance != nullptr) {
        lightTransform = GameManager::Instance->lightDir;
    }
}

void GodRayVolumeHelper::Update() {
    const engine::GameObject* light = lightTransform.Get();
    if (light == nullptr || !godRayVolumeMateril) {
        return;
    }
    const glm::vec3 p = light->transform().position();
    // xyz is the light's position and w its distance to this object: a light at (0, 10, 0) and an
    // object at the origin give (0, 10, 0, 10).
    godRayVolumeMateril->SetVector("_WorldLightPos", glm::vec4(p, glm::distance(p, transform().position())));
}
