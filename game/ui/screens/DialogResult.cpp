// The result dialog. The win has already been written into the store when it opens: the stored level is
// the next one, the coins won are in the stored balance and a won card is in the card count.
#include "game/ui/screens/DialogResult.h"

#include <string>

#include "engine/core/Transform.h"
#include "engine/core/WeakCall.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UITexture.h"
#include "engine/ui/UITweener.h"
#include "game/data/GlobalCsv.h"
#include "game/flow/GameManager.h"
#include "game/platform/AudioManager.h"
#include "game/platform/FakeManager.h"
#include "game/platform/FlurryEvent.h"
#include "game/platform/FlurryTitle.h"
#include "game/platform/Platform.h"
#include "game/platform/SoundIds.h"
#include "game/progress/LocalDataManager.h"
#include "game/ui/helpers/NullSafe.h"
#include "game/ui/helpers/PanelRow.h"
#include "game/ui/screens/MoneyItem.h"
#include "game/ui/shell/E_MenuType.h"
#include "game/ui/shell/ShellManager.h"

namespace {

using nullsafe::SetActive;
using nullsafe::SetText;

int StoredMoney() {
    return LocalDataManager::GetLocalData(LocalDataType::Money, 0);
}

}  // namespace

int DialogResult::ShadowY(int roleId) const {
    // Ids 0 to 12 index roleH: role 4 gives -170. A negative id or 13 and above falls back to -160
    // instead of reading outside the array.
    if (roleId >= 0 && roleId < kRoleShadows) {
        return roleH[static_cast<size_t>(roleId)];
    }
    return kDefaultShadowY;
}

void DialogResult::Set(bool isCoin) {
    const int level = LocalDataManager::GetLocalData(LocalDataType::Level, 1);
    cardNum = LocalDataManager::GetLocalData(LocalDataType::CardNum, 0);
    moneyNum = StoredMoney();
    _isCoin = isCoin;

    if (isCoin) {
        // Zero hides the three card faces in the loop below and also keeps ShowRoutine from
        // playing a card's tween.
        cardNum = 0;
        SetText(labelLevel, "COIN RUSH");
        addMoneyNum = GameManager::Instance != nullptr ? GameManager::Instance->coinNum : 0;
        for (const auto& bg : cardObjBg) {
            SetActive(bg, false);
        }
        // No cards on a coin level: their row goes and the panel closes up round it.
        if (engine::GameObject* slot = cardObjBg[0].Get()) {
            PanelRow::CollapseOn(slot->parent());
        }
    } else {
        SetText(labelLevel, "LEVEL:" + std::to_string(level - 1));
        // The level just won is one below the stored one: with 6 stored, the title reads LEVEL:5
        // and the coins are those of level 5.
        addMoneyNum = GlobalCsv::GetMoneyByLevel(level - 1);
    }
    // The stored balance already holds the win, so it is taken off again here: 120 stored with 20
    // won shows 100, and the flying coins later bring it up to 120.
    SetText(labelMoney, std::to_string(moneyNum - addMoneyNum));
    SetText(labelReward, std::to_string(addMoneyNum));

    const int roleId = LocalDataManager::GetLocalData(LocalDataType::RoleId, 1);
    if (FakeManager* fake = FakeManager::Instance) {
        fake->CreateReward(roleId);
        if (engine::UITexture* tex = rewardTex.Get()) {
            tex->texture = fake->ModelTex;
        }
    }
    if (engine::GameObject* shadow = shadowObj.Get()) {
        shadow->transform().localPosition.y = static_cast<float>(ShadowY(roleId));
    }

    // Cards fill from the left of the array: a count of 2 shows indices 0 and 1 and hides index 2.
    for (int i = 0; i < kCards; ++i) {
        SetActive(cardObj[static_cast<size_t>(i)], i < cardNum);
    }

    Platform::ShowAdsBanner();
    AudioManager::Stop(SoundIds::Bgm1);
    AudioManager::Play(SoundIds::Game_win);

    // The like-game question once in the game's life, over the first result.
    if (!LocalDataManager::IsHaveRate()) {
        LocalDataManager::SetRate();
        if (ShellManager::Instance != nullptr) {
            ShellManager::Instance->ShowDialogLikeGame();
        }
    }

    // Started after the fields are filled, because the routine reads cardNum to pick the card to
    // animate.
    StartRoutine(ShowRoutine());
}

// Reveals the dialog in steps: the role image and the coin row after 0.5 s, then the buttons. With
// a card reward the buttons come at 1.2 s (0.5 + 0.2 + 0.5), without one at 1.0 s.
engine::Routine DialogResult::ShowRoutine() {
    co_await engine::Seconds{0.5f};
    if (engine::UITexture* tex = rewardTex.Get()) {
        tex->gameObject().SetActive(true);
    }
    if (engine::GameObject* ts = moneyTs.Get(); ts != nullptr && ts->parent() != nullptr) {
        ts->parent()->SetActive(true);
    }

    const GameManager* game = GameManager::Instance;
    if (game != nullptr && game->IsCardReward(true)) {
        co_await engine::Seconds{0.2f};
        // The card this level has just added.
        if (cardNum >= 1 && cardNum <= kCards) {
            // The newest card is the last one shown, so a count of 2 plays the tween on index 1.
            if (engine::GameObject* card = cardObj[static_cast<size_t>(cardNum - 1)].Get()) {
                if (auto* tween = card->GetComponent<engine::UITweener>()) {
                    tween->PlayForward();
                }
            }
        }
        co_await engine::Seconds{0.5f};
    } else {
        co_await engine::Seconds{0.5f};
    }

    // With a video on offer the plain continue stays hidden and the decline button follows 3 s
    // later. The editor takes this branch whether or not a video is ready.
    if (Platform::isEditor || Platform::IsVideoAdsReady()) {
        SetActive(buttonContinue, false);
        SetActive(buttonAd, true);
        Invoke("ShowContinue", 3.0f, [this] { ShowContinue(); });
    } else {
        SetActive(buttonAd, false);
        SetActive(buttonContinue, true);
    }
    co_await engine::Seconds{0.2f};
}

engine::GameObject* DialogResult::DefaultButton() {
    // The order is the priority: the plain continue first, then the video, and the decline last,
    // so a decline that has appeared does not take the default from the offer.
    return nullsafe::FirstShown({&buttonContinue, &buttonAd, &buttonAdContinue});
}

void DialogResult::ShowContinue() {
    SetActive(buttonAdContinue, true);
}

void DialogResult::LogVideo(const char* value) const {
    // Each step is logged twice, once under this dialog's own event and once under the event
    // DialogReward logs to as well.
    Platform::FlurryLogEventMap(FlurryTitle::AD, FlurryEvent::VideoAds4, value);
    Platform::FlurryLogEventMap(FlurryTitle::AD, FlurryEvent::VideoSum, value);
}

void DialogResult::DoubleAction() {
    if (isClose) {
        return;
    }
    // The editor grants the reward directly, without showing a video or logging "show".
    if (Platform::isEditor) {
        AdDone();
        return;
    }
    // Readiness is asked again because it may have changed since the button was shown; without a
    // video the tap does nothing and the offer stays.
    if (!Platform::IsVideoAdsReady()) {
        return;
    }
    LogVideo("show");
    // The reward runs only if the dialog still exists when the video closes.
    Platform::ShowVideoAds(engine::WeakCall(this, &DialogResult::AdDone));
}

void DialogResult::AdDone() {
    SetActive(buttonAd, false);
    SetActive(buttonContinue, true);
    // The decline belongs to the offer: once taken, neither the shown one nor the pending one stays.
    CancelInvoke("ShowContinue");
    SetActive(buttonAdContinue, false);
    LogVideo("success");
    // The single amount is already stored: two more make three in total.
    LocalDataManager::SetLocalData(LocalDataType::Money,
                                   SaturatingAdd(StoredMoney(), SaturatingAdd(addMoneyNum, addMoneyNum)));
    // Tripled only after the store was written from the single amount. Winning 50 with 150 stored
    // makes the store 250 and this 150, so CloseAction starts its count at 250 - 150 = 100, the
    // balance the dialog has shown since it opened.
    addMoneyNum = SaturatingAdd(addMoneyNum, SaturatingAdd(addMoneyNum, addMoneyNum));
    SetText(labelReward, std::to_string(addMoneyNum));
    CloseAction();
}

void DialogResult::CloseAction() {
    if (isClose) {
        return;
    }
    // Set before the coins fly, so another tap or back key during the wait neither replays them
    // nor schedules a second close.
    isClose = true;
    if (MoneyItem* item = moneyItem.Get()) {
        item->ShowCoin(moneyTs.Get(), SaturatingSub(StoredMoney(), addMoneyNum), addMoneyNum, true);
    }
    // The 2 s leave the coins time to fly before the dialog goes.
    Invoke("DelayCloseAction", 2.0f, [this] { DelayCloseAction(); });
}

void DialogResult::DelayCloseAction() {
    ShellManager* shell = ShellManager::Instance;
    // A full set of three cards leads to the card dialog instead of the start menu. A coin level
    // skips this even with three cards stored, since it shows no cards.
    if (LocalDataManager::GetLocalData(LocalDataType::CardNum, 0) == kCards && !_isCoin) {
        if (shell != nullptr) {
            shell->ShowDialogOpenCard();
        }
        Close();
        return;
    }
    SetActive(fxObj, false);
    // The weak call drops FinalClose if the dialog is gone by the time the curtain is ready.
    CloseUnderCurtain(engine::WeakCall(this, &DialogResult::FinalClose), true);
}

void DialogResult::FinalClose() {
    if (ShellManager::Instance != nullptr) {
        ShellManager::Instance->SetActiveMenu(E_MenuType::StartMenu);
    }
    Close();
}
