/*
 * Turns the coin's visible part and collects the coin. Collection has two triggers, the distance
 * test made here each frame and a direct call from the crash volume's handler. Both end in the
 * same method, which ignores a coin whose object is already inactive.
 */
#include "game/runner/Coin.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtx/norm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/flow/GameManager.h"
#include "game/obstacles/FxManager.h"
#include "game/platform/AudioManager.h"
#include "game/platform/Platform.h"
#include "game/platform/SoundIds.h"
#include "game/runner/Player.h"
#include "game/ui/screens/GameMenu.h"
#include "game/ui/shell/ShellManager.h"

void Coin::Start() {
    tweener.duration = engine::Random::Range(0.8f, 1.1f);
}

void Coin::Update() {
    if (engine::GameObject* target = tweener.target.Get()) {
        // A full turn is spread over the duration: with a duration of 1 second, a 0.02 second
        // frame turns 7.2 degrees. Normalizing below keeps rounding errors from building up in the
        // rotation.
        const float step = glm::two_pi<float>() * engine::Time::deltaTime() / tweener.duration;
        target->transform().localRotation =
            glm::normalize(target->transform().localRotation * glm::angleAxis(step, glm::vec3(0, 1, 0)));
    }
    const Player* player = GameManager::Instance != nullptr ? GameManager::Instance->player.Get() : nullptr;
    if (player == nullptr || !(player->isGetCoin || player->isRun)) {
        return;
    }
    if (glm::distance2(player->transform().position(), transform().position()) < kReachSqr) {
        Enter();
    }
}

void Coin::Enter() {
    // A coin already taken this frame (by touch and by reach) counts once.
    if (!gameObject().activeInHierarchy()) {
        return;
    }
    Platform::VibrateCoin();
    if (FxManager::Instance != nullptr) {
        FxManager::Instance->ShowCoin(transform().position());
    }
    AudioManager::Play(SoundIds::Game_collect);
    if (GameManager::Instance != nullptr) {
        // Counted before the HUD is refreshed, and also when the active menu is not the game menu.
        ++GameManager::Instance->coinNum;
    }
    if (ShellManager::Instance != nullptr) {
        if (auto* menu = dynamic_cast<GameMenu*>(ShellManager::Instance->activeMenu.Get())) {
            menu->UpdateCoin();
        }
    }
    gameObject().SetActive(false);
}
