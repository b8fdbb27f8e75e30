/*
 * Judges the run for ModeManager and carries out its end. IsOver only reports whether the runner
 * has reached the end of the track; the isOver field is the latch that lets either EndGame or
 * LoseGame act, whichever comes first. Init and ResetToStart release it. Steps that need another
 * manager are skipped when that manager is absent.
 */
#include "game/flow/NormalMode.h"

#include <functional>

#include "game/camera/CameraBehaviour.h"
#include "game/camera/GameCamera.h"
#include "game/flow/GameManager.h"
#include "game/flow/StatusManager.h"
#include "game/obstacles/FxManager.h"
#include "game/platform/FlurryEvent.h"
#include "game/platform/Platform.h"
#include "game/progress/LocalDataManager.h"
#include "game/runner/Player.h"
#include "game/ui/shell/ShellManager.h"

namespace {

void HideEffects() {
    if (GameManager* game = GameManager::Instance; game != nullptr && game->fxManager != nullptr) {
        game->fxManager->HideFxInEndGame();
    }
}

}  // namespace

void NormalMode::Init() {
    isOver = false;
}

void NormalMode::ResetToStart() {
    isOver = false;
}

bool NormalMode::IsOver() {
    return GameManager::Instance != nullptr && GameManager::Instance->IsPlayerOver();
}

void NormalMode::EndGame() {
    if (isOver) {
        return;
    }
    isOver = true;
    // Logged before ResultGame, which advances the stored level: a win on level 5 has to be
    // reported as 5, not 6.
    Platform::FlurryLogLevelEvent(FlurryEvent::LevelWin,
                                  LocalDataManager::GetLocalData(LocalDataType::Level, 1));
    GameManager* game = GameManager::Instance;
    if (game != nullptr) {
        game->SetState(GameManager::E_State::UI);
        if (Player* player = game->player.Get()) {
            player->WinGame();
        }
    }
    if (StatusManager::Instance != nullptr) {
        StatusManager::Instance->ResultGame(true);
    }
    if (ShellManager::Instance != nullptr) {
        ShellManager::Instance->ShowDialogWinDelay();
    }
    HideEffects();
    if (GameCamera::Instance != nullptr && GameCamera::Instance->cameraBehaviour != nullptr) {
        GameCamera::Instance->cameraBehaviour->SwitchEnd();
    }
}

// Unlike EndGame, this leaves the manager's state and the stored level alone, so the lose dialog's
// action can let the same run go on by releasing the latch.
void NormalMode::LoseGame() {
    if (isOver) {
        return;
    }
    isOver = true;
    Platform::FlurryLogLevelEvent(FlurryEvent::LevelFail,
                                  LocalDataManager::GetLocalData(LocalDataType::Level, 1));
    if (StatusManager::Instance != nullptr) {
        StatusManager::Instance->ResultGame(false);
    }
    if (ShellManager::Instance != nullptr) {
        // The dialog may outlive this mode (the scene is torn down); the action then does nothing.
        std::weak_ptr<NormalMode> self = weak_from_this();
        ShellManager::Instance->ShowDialogLoseDelay([self] {
            if (std::shared_ptr<NormalMode> mode = self.lock()) {
                mode->ResetToStart();
            }
        });
    }
    HideEffects();
}
