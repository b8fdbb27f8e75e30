// The in-run menu's coin pickup. The counter's flight and the snow gauge come with the HUD.
#include "game/flow/GameManager.h"
#include "game/progress/LocalDataManager.h"
#include "game/ui/screens/GameMenu.h"

void GameMenu::UpdateCoin() {
    if (GameManager::Instance == nullptr || GameManager::Instance->IsSnowScene(false)) {
        return;
    }
    const int old = LocalDataManager::GetLocalData(LocalDataType::Money, 0);
    LocalDataManager::SetLocalData(LocalDataType::Money, old + 1);
}
