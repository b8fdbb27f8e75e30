/*
 * Shows a burst for a second, copying the runner's rotation once; without a runner it keeps the
 * rotation it had.
 */
#include "game/obstacles/BoomFx.h"

#include "engine/core/GameObject.h"
#include "game/obstacles/FxManager.h"

void BoomFx::Show() {
    gameObject().SetActive(true);
    if (engine::GameObject* runner = FxManager::RunnerObject()) {
        transform().localRotation = runner->transform().localRotation;
    }
    Invoke("Hide", kShowSeconds, [this] { Hide(); });
}

void BoomFx::Hide() {
    gameObject().SetActive(false);
}
