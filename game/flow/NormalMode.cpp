#include "game/flow/NormalMode.h"

#include "game/flow/GameManager.h"
#include "game/platform/FlurryEvent.h"
#include "game/platform/Platform.h"
#include "game/progress/LocalDataManager.h"

bool NormalMode::IsOver() {
    return GameManager::Instance != nullptr && GameManager::Instance->IsPlayerOver();
}

// The result writing, the end-of-run dialogs, the effects and the camera's end view join these two
// paths as their subsystems arrive; the judging and the analytics are complete here.
void NormalMode::EndGame() {
    if (isOver) {
        return;
    }
    isOver = true;
    Platform::FlurryLogLevelEvent(FlurryEvent::LevelWin,
                                  LocalDataManager::GetLocalData(LocalDataType::Level, 1));
    if (GameManager::Instance != nullptr) {
        GameManager::Instance->SetState(GameManager::E_State::UI);
    }
}

void NormalMode::LoseGame() {
    if (isOver) {
        return;
    }
    isOver = true;
    Platform::FlurryLogLevelEvent(FlurryEvent::LevelFail,
                                  LocalDataManager::GetLocalData(LocalDataType::Level, 1));
}
