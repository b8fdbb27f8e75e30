#include "game/flow/NormalMode.h"

#include <string>

#include "game/flow/GameManager.h"
#include "game/platform/FlurryEvent.h"
#include "game/platform/FlurryTitle.h"
#include "game/platform/Platform.h"
#include "game/progress/LocalDataManager.h"

namespace {

void LogLevelEvent(const char* event) {
    const int level = LocalDataManager::GetLocalData(LocalDataType::Level, 1);
    if (level <= 499) {
        Platform::FlurryLogEventMap(FlurryTitle::Level, std::string(event) + std::to_string(level / 50),
                                    std::to_string(level));
    }
}

}  // namespace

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
    LogLevelEvent(FlurryEvent::LevelWin);
    if (GameManager::Instance != nullptr) {
        GameManager::Instance->SetState(GameManager::E_State::UI);
    }
}

void NormalMode::LoseGame() {
    if (isOver) {
        return;
    }
    isOver = true;
    LogLevelEvent(FlurryEvent::LevelFail);
}
