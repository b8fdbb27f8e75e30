/*
 * Writes the runner's position and pose size into wall materials, once per frame after the
 * updates. LateUpdate, OnDisable and OnDestroy all go through FeedAll, which skips null entries;
 * the last two pass no runner, so the materials do not keep a stale position.
 */
#include "game/camera/WallSight.h"

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "game/flow/GameManager.h"
#include "game/runner/AnimatorController.h"
#include "game/runner/Player.h"

void WallSight::Feed(engine::Material& material, const Player* runner) {
    if (runner == nullptr || !runner->gameObject().activeInHierarchy()) {
        material.SetVector("_SightPos", glm::vec4(0.0f));
        material.SetVector("_SightBox", glm::vec4(1.0f, 2.0f, 0.0f, 0.0f));
        return;
    }
    // The model, which a jump lifts off the runner's curve, and the box its pose fills.
    const engine::GameObject* model = runner->playerObj.Get();
    // Without a model the runner's own position stands in, which does not include the lift of a
    // jump.
    const glm::vec3 feet = model != nullptr ? model->transform().position() : runner->transform().position();
    const AnimatorController* pose = runner->animatorController.Get();
    const glm::vec3 box = pose != nullptr ? pose->boxScale : glm::vec3(1.0f, 2.0f, 1.0f);
    // Feet at (3, 1, 20) are sent as (3, 1, 20, 1); the depth of the box is dropped.
    material.SetVector("_SightPos", glm::vec4(feet, 1.0f));
    material.SetVector("_SightBox", glm::vec4(box.x, box.y, 0.0f, 0.0f));
}

void WallSight::LateUpdate() {
    FeedAll(GameManager::Instance != nullptr ? GameManager::Instance->player.Get() : nullptr);
}

void WallSight::OnDisable() {
    FeedAll(nullptr);
}

void WallSight::OnDestroy() {
    FeedAll(nullptr);
}

void WallSight::FeedAll(const Player* runner) {
    for (const auto& material : materials) {
        if (material != nullptr) {
            Feed(*material, runner);
        }
    }
}
