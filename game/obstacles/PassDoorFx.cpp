/*
 * Runs a single grow, hold and return cycle, driven by one routine from Show to ReturnToPool.
 */
#include "game/obstacles/PassDoorFx.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/flow/GameManager.h"
#include "game/track/CacheManager.h"

void PassDoorFx::Show() {
    gameObject().SetActive(true);
    StartRoutine(Play());
}

engine::Routine PassDoorFx::Play() {
    transform().localScale = glm::vec3(1.0f);
    scale = glm::vec3(1.1f);
    float elapsed = 0.0f;
    const float length = kGrowSeconds;
    while (elapsed < length) {
        const float dt = engine::Time::deltaTime();
        elapsed += dt;
        // Growth equals elapsed time: from 1.1 over 0.2 s the scale ends near 1.3, slightly more
        // when the last frame overshoots.
        scale += glm::vec3(dt);
        transform().localScale = scale;
        co_await engine::NextFrame{};
    }
    co_await engine::Seconds{kHoldSeconds};
    ReturnToPool();
}

void PassDoorFx::ReturnToPool() {
    engine::GameObject& obj = gameObject();
    obj.SetActive(false);
    CacheManager* cache = GameManager::Instance != nullptr ? GameManager::Instance->cacheManager : nullptr;
    if (cache == nullptr) {
        // Without a manager's pools, one is looked for among the parents; if that fails too, the
        // effect just stays switched off.
        cache = obj.GetComponentInParent<CacheManager>();
    }
    if (cache == nullptr) {
        engine::Log::Warning("PassDoorFx: no pools to return \"{}\" to", obj.name());
        return;
    }
    cache->Return(id, &obj);
}
