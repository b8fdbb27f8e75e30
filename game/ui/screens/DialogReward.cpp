// The gift dialog: the closed box, its opening by video with the light, the burst and the revealed gift,
// and the hand-over to the result dialog.
#include "game/ui/screens/DialogReward.h"

#include <string>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/core/WeakCall.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UITexture.h"
#include "game/data/CsvUtils.h"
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
#include "game/ui/screens/MoneyItem.h"
#include "game/ui/shell/ShellManager.h"

namespace {

using nullsafe::SetActive;

// The gift box's clip ("idle", "anim") on the preview stage, when there is one.
void PlayBox(std::string_view clip) {
    FakeManager* fake = FakeManager::Instance;
    engine::GameObject* box = fake != nullptr ? fake->boxObj.Get() : nullptr;
    // Without a stage or a box only the clip is skipped; the rest of the opening runs on its own
    // timers.
    if (box == nullptr) {
        return;
    }
    if (auto* animator = box->GetComponentInChildren<engine::Animator>(true)) {
        animator->Play(clip);
    }
}

}  // namespace

void DialogReward::LogVideo(const char* value) const {
    Platform::FlurryLogEventMap(FlurryTitle::AD, FlurryEvent::VideoAds3, value);
    Platform::FlurryLogEventMap(FlurryTitle::AD, FlurryEvent::VideoSum, value);
}

void DialogReward::Set() {
    Platform::ShowAdsBanner();
    AudioManager::Stop(SoundIds::Bgm1);
    // The stored level is the next one, so the gift and the coins are looked up for the level
    // before it.
    level = LocalDataManager::GetLocalData(LocalDataType::Level, 1) - 1;

    if (FakeManager* fake = FakeManager::Instance) {
        // The stage is built on first use; the box is shown in its image.
        if (!fake->IsInit) {
            fake->InitTexture();
        }
        fake->ShowBox();
        PlayBox("idle");
        if (engine::UITexture* tex = giftTex.Get()) {
            tex->texture = fake->ModelTex;
        }
    }

    realMoneyNum = LocalDataManager::GetLocalData(LocalDataType::Money, 0);
    // The balance without this level's coins, which the result dialog counts in later. With 500
    // stored and 60 for the level it shows 440, while realMoneyNum keeps the 500 that AdDone adds
    // to.
    moneyNum = SaturatingSub(realMoneyNum, GlobalCsv::GetMoneyByLevel(level));
    if (labelMoney) {
        labelMoney->text = std::to_string(moneyNum);
    }

    SetActive(labelGetNewRole, false);
    engine::GameObject* coinPanel = labelCardMoney ? labelCardMoney->gameObject().parent() : nullptr;
    const int id = CsvUtils::GetRoleByGift(level);
    // Coins replace the role both when the level has none to give (-1) and when the player already
    // owns it.
    if (id == -1 || LocalDataManager::IsHaveRole(id)) {
        isRole = false;
        rewardNum = GlobalCsv::Get().giftCoin;
        if (labelCardMoney) {
            labelCardMoney->text = "X" + std::to_string(rewardNum);
        }
        SetActive(coinPanel, true);
        if (roleTex) {
            roleTex->gameObject().SetActive(false);
        }
    } else {
        isRole = true;
        // rewardNum is a role id here and a sum of coins in the other branch; isRole must be
        // checked before it is used.
        rewardNum = id;
        if (engine::UITexture* tex = roleTex.Get()) {
            const ShellManager* shell = ShellManager::Instance;
            // Role ids start at 1 and the pictures at 0, so role 3 uses index 2. An id past the
            // array leaves the texture unchanged.
            if (shell != nullptr && id >= 1 && static_cast<size_t>(id) <= shell->shopRoleArry.size()) {
                tex->texture = shell->shopRoleArry[static_cast<size_t>(id - 1)];
            }
            tex->gameObject().SetActive(true);
        }
        SetActive(coinPanel, false);
    }
    Invoke("ShowNo", kShowNo, [this] { ShowNo(); });
}

engine::GameObject* DialogReward::DefaultButton() {
    return nullsafe::FirstShown({&buttonContinue, &buttonAd, &buttonNo});
}

void DialogReward::ShowNo() {
    // The timer is not cancelled when the gift is opened, so a video finished within the 3 s would
    // otherwise bring the button back in the middle of the opening.
    if (!isOpen) {
        SetActive(buttonNo, true);
    }
}

void DialogReward::AdAction() {
    if (isOpen) {
        return;
    }
    if (!Platform::IsVideoAdsReady()) {
        // With no video to watch, the way out is offered at once instead of after the delay.
        SetActive(buttonNo, true);
        return;
    }
    LogVideo("show");
    // The reward runs only if the dialog still exists when the video closes.
    Platform::ShowVideoAds(engine::WeakCall(this, &DialogReward::AdDone));
}

// Starts the opening and stores the gift in the same call. The timed steps that follow only show
// it, so leaving the application midway does not depend on them for the reward.
void DialogReward::AdDone() {
    if (isOpen) {
        return;  // one gift per dialog
    }
    isOpen = true;
    SetActive(buttonAd, false);
    SetActive(buttonNo, false);
    SetActive(buttonContinue, false);
    // Holds back CloseAction, and with it the back key, until Update offers the continue.
    isAdDone = true;

    LogVideo("success");
    AudioManager::Play(SoundIds::Game_openGift);
    PlayBox("anim");
    // All four delays count from this moment: light on at 1.2 s, box swapped for the gift at 1.7
    // s, light off at 2.2 s, and burst off at 3.0 s, which also leads to the continue.
    Invoke("ShowLight", kShowLight, [this] { ShowLight(); });
    Invoke("ShowBox", kShowBox, [this] { ShowBox(); });
    Invoke("HideLight", kHideLight, [this] { HideLight(); });
    Invoke("HideFx", kHideFx, [this] { HideFx(); });

    if (!isRole) {
        // Adds to the full balance, not the shown one: with 500 stored, 440 shown and a gift of
        // 200, the store gets 700 while the counter runs from 440 to 640.
        LocalDataManager::SetLocalData(LocalDataType::Money, SaturatingAdd(realMoneyNum, rewardNum));
        return;
    }
    LocalDataManager::SetRoleFlag(rewardNum);
    // The new role becomes the current one as well as an owned one, and this is stored before
    // InitPlayer is called.
    LocalDataManager::SetLocalData(LocalDataType::RoleId, rewardNum);
    Platform::FlurryLogEventMap(FlurryTitle::Role, FlurryEvent::RoleId, "Use");
    if (GameManager::Instance != nullptr) {
        GameManager::Instance->InitPlayer();
    }
    SetActive(labelGetNewRole, true);
}

void DialogReward::ShowLight() {
    if (FakeManager* fake = FakeManager::Instance) {
        SetActive(fake->fx1, true);
    }
}

void DialogReward::HideLight() {
    if (FakeManager* fake = FakeManager::Instance) {
        SetActive(fake->fx1, false);
    }
}

// The moment of the reveal: the burst starts, the box goes and the gift card takes its place. Only
// a gift of coins sends coins to the counter.
void DialogReward::ShowBox() {
    if (FakeManager* fake = FakeManager::Instance) {
        SetActive(fake->fx, true);
        fake->HideBox();
    }
    SetActive(cardObj, true);
    if (!isRole) {
        if (MoneyItem* item = moneyItem.Get()) {
            engine::GameObject* from = labelCardMoney ? labelCardMoney->gameObject().parent() : nullptr;
            item->ShowCoin(from, moneyNum, rewardNum, false);
        }
    }
}

void DialogReward::HideFx() {
    if (FakeManager* fake = FakeManager::Instance) {
        SetActive(fake->fx, false);
        fake->HideCamera();
    }
    // Coins of the gift still on their way: the continue (and the back key) waits until the balance
    // shown has counted them in.
    m_ContinuePending = true;
    // Checked right away, so a role gift, which sends no coins, does not wait for the next frame
    // to get its continue.
    Update();
}

void DialogReward::Update() {
    if (!m_ContinuePending) {
        return;
    }
    // A missing counter counts as finished; otherwise the dialog could not be closed after the
    // opening.
    if (const MoneyItem* item = moneyItem.Get(); item != nullptr && item->IsCounting()) {
        return;
    }
    m_ContinuePending = false;
    SetActive(buttonContinue, true);
    // Cleared together with showing the button, so the back key and the continue start working at
    // the same moment.
    isAdDone = false;
}

void DialogReward::CloseAction() {
    if (isAdDone || m_Closing) {
        return;
    }
    // Keeps a second tap from opening another result dialog while this one goes.
    m_Closing = true;
    Close();
    if (ShellManager::Instance != nullptr) {
        ShellManager::Instance->ShowDialogResult(false);
    }
}
