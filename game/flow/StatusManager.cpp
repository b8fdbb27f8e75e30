#include "game/flow/StatusManager.h"

#include "engine/core/Log.h"
#include "game/data/GlobalCsv.h"
#include "game/flow/GameManager.h"
#include "game/progress/LocalDataManager.h"

void StatusManager::Awake() {
    Instance = this;
}

void StatusManager::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

void StatusManager::ResultGame(bool isWin) {
    if (!isWin) {
        return;
    }
    const int level = LocalDataManager::GetLocalData(LocalDataType::Level, 1);
    int money = LocalDataManager::GetLocalData(LocalDataType::Money, 0);
    const int cards = LocalDataManager::GetLocalData(LocalDataType::CardNum, 0);
    const GameManager* game = GameManager::Instance;
    if (game == nullptr) {
        engine::Log::Error("a win without a game manager: the result is not stored");
        return;
    }
    // The level predicates read the stored level, so they are asked before it advances.
    const bool isCard = game->IsCardReward(false);
    // Sums saturate: a balance or a level at the int limit stays there instead of overflowing.
    if (game->IsSnowScene(false)) {
        money = SaturatingAdd(money, game->coinNum);
    } else {
        money = SaturatingAdd(money, GlobalCsv::GetMoneyByLevel(level));
    }
    LocalDataManager::SetLocalData(LocalDataType::Money, money);
    if (cards <= 2 && isCard) {
        LocalDataManager::SetLocalData(LocalDataType::CardNum, cards + 1);
    }
    LocalDataManager::SetLocalData(LocalDataType::Level, SaturatingAdd(level, 1));
}

void StatusManager::ResultMoneyLose() {
    LocalDataManager::AddLocalData(LocalDataType::Level, 1, 1);
}
