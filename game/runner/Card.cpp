/*
 * Watches the runner's distance each frame once its end state is set, then plays the sound and the
 * burst and hides its own object.
 */
#include "game/runner/Card.h"

#include <glm/gtx/norm.hpp>

#include "engine/core/GameObject.h"
#include "game/flow/GameManager.h"
#include "game/obstacles/FxManager.h"
#include "game/platform/AudioManager.h"
#include "game/platform/SoundIds.h"
#include "game/runner/Player.h"

namespace runner {

void Card::Update() {
    const Player* player = GameManager::Instance != nullptr ? GameManager::Instance->player.Get() : nullptr;
    if (player == nullptr || !player->isEndState) {
        return;
    }
    const glm::vec3 position = transform().position();
    // Squared distances avoid a square root: 3 units away gives 9 and bursts the card, while
    // exactly 4 gives 16 and does not.
    if (glm::distance2(player->transform().position(), position) >= kReachSqr) {
        return;
    }
    AudioManager::Play(SoundIds::Game_getcard);
    if (FxManager::Instance != nullptr) {
        FxManager::Instance->ShowBoom(position);
    }
    gameObject().SetActive(false);
}

}  // namespace runner
