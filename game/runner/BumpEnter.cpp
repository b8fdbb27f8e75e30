/*
 * Turns trigger contacts of the runner's body into calls on Player, which holds the run's state
 * and speed; kept here are just the runner reference and the last bump direction. Slope contacts
 * are passed on in both callbacks, sprinting or not. Wall pieces and coins come after the isRun
 * test, so a sprint ignores them here. A wall contact goes from the touched piece up to its Door,
 * then on to the runner's StartCrash.
 */
#include "game/runner/BumpEnter.h"

#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/data/HelpUtil.h"
#include "game/flow/GameManager.h"
#include "game/obstacles/Door.h"
#include "game/obstacles/EdgeFlash.h"
#include "game/progress/LocalDataManager.h"
#include "game/runner/AnimatorController.h"
#include "game/runner/Coin.h"
#include "game/runner/Player.h"

void BumpEnter::Start() {
    if (GameManager::Instance != nullptr) {
        player = GameManager::Instance->player;
    }
}

Player* BumpEnter::Runner() {
    if (!player && GameManager::Instance != nullptr) {
        player = GameManager::Instance->player;
    }
    return player.Get();
}

void BumpEnter::OnTriggerEnter(engine::Collider& other) {
    Player* runner = Runner();
    if (runner == nullptr) {
        return;
    }
    engine::GameObject& object = other.gameObject();
    const int layer = object.layer();
    if (layer == HelpUtil::upLayer) {
        runner->EnterUp();
    } else if (layer == HelpUtil::downLayer) {
        runner->EnterDown();
    }
    // Slopes are handled above this test because they change a sprint's speed too; coins are then
    // left to Coin's own distance test.
    if (runner->isRun) {
        return;
    }
    if (layer == HelpUtil::doorLayer || layer == HelpUtil::dressLayer) {
        // Only a piece still held in its wall crashes the runner; one knocked loose already does not.
        engine::Rigidbody* piece = other.attachedRigidbody();
        if (piece == nullptr || !piece->isKinematic) {
            return;
        }
        Door* door = object.GetComponentInParent<Door>();
        if (door == nullptr) {
            return;
        }
        // The first level teaches the poses: a hit there breaks nothing.
        if (LocalDataManager::GetLocalData(LocalDataType::Level, 1) != 1) {
            // The forward share is at least 0.7, so the sum is never zero and can be normalized,
            // and the direction points ahead: 0.7 forward with 1.0 sideways is about 55 degrees
            // off the heading.
            const float u1 = engine::Random::Range(0.7f, 1.0f);
            const float u2 = engine::Random::Range(-1.0f, 1.0f);
            const engine::Transform& ts = runner->transform();
            dir = glm::normalize(ts.forward() * u1 + ts.right() * u2);
            door->StartBump(dir, piece);
        }
        // Another contact while isCrash is set keeps the first edge and flashes nothing. Without a
        // controller the edge is judged at the middle ratio, 0.5.
        if (!runner->isCrash) {
            runner->crashEdge =
                door->EdgeHitBy(runner->animatorController ? runner->animatorController->ratio : 0.5f);
            // The crash starts here: the wall shows which edge of its opening was hit.
            if (EdgeFlash* flash = door->GetComponent<EdgeFlash>()) {
                flash->Show(runner->crashEdge);
            }
        }
        StartCrash(door->doorNum);
    } else if (layer == HelpUtil::coinLayer) {
        if (Coin* coin = object.GetComponent<Coin>()) {
            coin->Enter();
        }
    }
}

// There is no isRun test, so a slope entered before a sprint is still closed during it; otherwise
// Player's slope flag would stay set.
void BumpEnter::OnTriggerExit(engine::Collider& other) {
    Player* runner = Runner();
    if (runner == nullptr) {
        return;
    }
    const int layer = other.gameObject().layer();
    if (layer == HelpUtil::upLayer) {
        runner->ExitUp();
    } else if (layer == HelpUtil::downLayer) {
        runner->ExitDown();
    }
}

void BumpEnter::StartCrash(int doorNum) {
    if (Player* runner = Runner()) {
        runner->StartCrash(doorNum);
    }
}
