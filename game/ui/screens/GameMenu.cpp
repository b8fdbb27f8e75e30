#include "game/ui/screens/GameMenu.h"

#include "game/flow/GameManager.h"
#include "game/platform/Platform.h"
#include "game/progress/LocalDataManager.h"
#include "game/progress/LocalDataType.h"
#include "game/ui/screens/HandItem.h"
#include "game/ui/shell/ShellManager.h"

void GameMenu::OnEnter() {
    ShellMenu::OnEnter();
    Platform::HideAdsBanner();
    isPause = false;
    level = LocalDataManager::GetLocalData(LocalDataType::Level, 1);
    if (ShellManager::Instance != nullptr) {
        if (HandItem* hand = ShellManager::Instance->handItem.Get()) {
            hand->Hide();
        }
    }
    if (GameManager::Instance != nullptr) {
        GameManager::Instance->SetState(GameManager::E_State::GAME);
    }
    Refresh();
}
