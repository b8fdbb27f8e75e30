/*
 * Waits for the start marker, then for the end marker, then for the start again, so the runner's
 * corner calls alternate. An unset marker holds the current state, and a missing runner leaves the
 * flag untouched.
 */
#include "game/runner/Corner.h"

#include "engine/core/GameObject.h"
#include "game/flow/GameManager.h"
#include "game/runner/Player.h"

void Corner::Update() {
    Player* player = GameManager::Instance != nullptr ? GameManager::Instance->player.Get() : nullptr;
    if (player == nullptr) {
        return;
    }
    if (!isStart) {
        // The end marker waits for the next frame, so the two calls never come together.
        if (const engine::GameObject* marker = start.Get();
            marker != nullptr && player->IsPassPoint(marker->transform().position(), false)) {
            isStart = true;
            player->StartCorner();
        }
        return;
    }
    if (const engine::GameObject* marker = end.Get();
        marker != nullptr && player->IsPassPoint(marker->transform().position(), false)) {
        isStart = false;
        player->EndCorner();
    }
}
