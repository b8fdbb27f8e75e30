// The in-run menu's coin pickup: an ordinary level pays each coin into the balance at once and flies it
// into the counter; a snow level fills the gauge with the share of its coins collected.
#include <iterator>

#include <fmt/format.h>

#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "game/flow/GameManager.h"
#include "game/progress/LocalDataManager.h"
#include "game/progress/LocalDataType.h"
#include "game/ui/helpers/NullSafe.h"
#include "game/ui/screens/GameMenu.h"
#include "game/ui/screens/MoneyItem.h"

namespace {

using nullsafe::SetActive;

}  // namespace

void GameMenu::UpdateCoin() {
    GameManager* game = GameManager::Instance;
    if (game == nullptr) {
        return;
    }
    if (!game->IsSnowScene(false)) {
        const int old = LocalDataManager::GetLocalData(LocalDataType::Money, 0);
        LocalDataManager::SetLocalData(LocalDataType::Money, SaturatingAdd(old, 1));
        if (MoneyItem* counter = moneyItem.Get()) {
            counter->ShowCoin(rootObj0.Get(), old, 1, true);
        }
        return;
    }
    if (engine::TweenAlpha* flash = tween0.Get()) {
        SetActive(&flash->gameObject(), false);
    }
    if (engine::UILabel* num = labelNum.Get()) {
        SetActive(&num->gameObject(), false);
    }
    SetActive(GaugeGroup(), true);
    SetActive(coinObj.Get(), true);
    if (engine::UILabel* text = labelCoin.Get()) {
        // Formatted on the stack and copied into the label's own string, whose room it keeps.
        fmt::memory_buffer shown;
        fmt::format_to(std::back_inserter(shown), "{}/{}", game->coinNum, game->coinAllNum);
        text->text.assign(shown.data(), shown.size());
    }
    // The track builder counts every coin it places, so a pickup never divides by zero; guard anyway.
    const float share = game->coinAllNum > 0
                            ? static_cast<float>(game->coinNum) / static_cast<float>(game->coinAllNum)
                            : 1.0f;
    SetGaugeFill(fillSt + (fillEnd - fillSt) * share);
    if (engine::TweenScale* pop = tweenScale.Get()) {
        pop->ResetToBeginning();
        pop->PlayForward();
    }
}
