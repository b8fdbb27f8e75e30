/*
 * Shows how far the run got and offers a way on after a fall. Set fills the progress line and
 * either starts the video offer or closes it at once; Update then drains fTime and calls
 * WithoutOffer when it reaches zero. There are two ways out: RetryAction leads through the video
 * to AdDone, which continues the run, and CloseAction leads under the curtain to FinalClose and
 * the start menu. Both share m_Done, so the first to set it shuts out the other.
 */
#include "game/ui/screens/DialogLose.h"

#include <string>

#include "engine/core/Time.h"
#include "engine/core/WeakCall.h"
#include "engine/spline/SplineFollower.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "game/flow/GameManager.h"
#include "game/flow/StatusManager.h"
#include "game/platform/AudioManager.h"
#include "game/platform/FlurryEvent.h"
#include "game/platform/FlurryTitle.h"
#include "game/platform/Platform.h"
#include "game/progress/LocalDataManager.h"
#include "game/progress/LocalDataType.h"
#include "game/runner/Player.h"
#include "game/ui/helpers/NullSafe.h"
#include "game/ui/helpers/PanelRow.h"
#include "game/ui/screens/HandItem.h"
#include "game/ui/shell/ShellManager.h"

namespace {

using nullsafe::SetActive;

// Read both for the starting time and for the ring's full length, so the two agree. Without a
// GameManager the offer lasts 10 seconds.
float OfferSeconds() {
    return GameManager::Instance != nullptr ? GameManager::Instance->adTime : 10.0f;
}

}  // namespace

void DialogLose::Set(std::function<void()> action) {
    Platform::ShowAdsBanner();
    if (ShellManager* shell = ShellManager::Instance) {
        if (HandItem* hand = shell->handItem.Get()) {
            hand->Hide();
        }
    }
    AudioManager::Stop(SoundIds::Game_slide);
    AudioManager::Stop(SoundIds::Game_speed_up);
    AudioManager::Stop(SoundIds::Game_run);

    _action = std::move(action);
    fTime = OfferSeconds();

    // Stays 0 when there is no game, player or follower, so the line then reads 0%.
    double progress = 0.0;
    if (GameManager* game = GameManager::Instance) {
        if (Player* player = game->player.Get(); player != nullptr && player->follower) {
            progress = player->follower->GetPercent();
        }
    }
    if (engine::UILabel* label = labelBest.Get()) {
        // The cast cuts off the fraction: 0.678 shows 67%, and 0.999 still shows 99%. The
        // bracketed codes are label colour markup, not visible text.
        label->text = "BEST: [0bff00]" + std::to_string(static_cast<int>(progress * 100.0)) + "%[-]";
    }

    if (Platform::IsVideoAdsReady()) {
        SetActive(buttonContinue, false);
        StartRoutine(AdAnima());
        // The delayed call holds a Ref instead of a bare pointer, so it does nothing if the dialog
        // is gone by then.
        engine::Ref<DialogLose> self(this);
        Invoke("ShowContinue", kContinueDelay, [self] {
            if (DialogLose* dialog = self.Get()) {
                dialog->ShowContinue();
            }
        });
    } else {
        WithoutOffer();
    }
}

// Reached from Set when no video is ready and from Update when the time runs out. It leaves
// buttonContinue alone; during an offer only ShowContinue brings that button up.
void DialogLose::WithoutOffer() {
    // The panel closes up round the missing offer: the progress line, then the retry.
    PanelRow::CollapseOn(buttonAd.Get());
    SetActive(buttonAd, false);
    if (engine::UILabel* label = labelNo.Get()) {
        label->text = "RETRY";
    }
}

engine::GameObject* DialogLose::DefaultButton() {
    return nullsafe::FirstShown({&buttonAd, &buttonContinue});
}

// Plays once: all lights go off, the five come on 0.2 s apart, and adLight joins about 1 s after
// the start. They then stay lit.
engine::Routine DialogLose::AdAnima() {
    SetActive(adLight, false);
    for (const engine::Ref<engine::GameObject>& light : adArry) {
        SetActive(light, false);
    }
    for (const engine::Ref<engine::GameObject>& light : adArry) {
        SetActive(light, true);
        co_await engine::Seconds{kLightStep};
    }
    SetActive(adLight, true);
}

void DialogLose::ShowContinue() {
    SetActive(buttonContinue, true);
}

void DialogLose::Update() {
    // Also makes the expiry below run once, since fTime stays at or below zero afterwards.
    if (fTime <= 0.0f) {
        return;
    }
    fTime -= engine::Time::deltaTime();
    if (engine::UISprite* ring = spriteAd.Get()) {
        const float total = OfferSeconds();
        // With 4 of 10 seconds left the ring is 0.4 full. Anything under 1%, including the
        // slightly negative last step, is drawn as empty.
        const float fill = total > 0.0f ? fTime / total : 0.0f;
        ring->fillAmount = fill < 0.01f ? 0.0f : fill;
    }
    if (fTime <= 0.0f) {
        // The offer has expired: the dialog is the one without an offer.
        WithoutOffer();
    }
}

void DialogLose::RetryAction() {
    if (m_Done || fTime <= 0.0f || !Platform::IsVideoAdsReady()) {
        return;
    }
    Platform::FlurryLogEventMap(FlurryTitle::AD, FlurryEvent::VideoAds0, "show");
    Platform::FlurryLogEventMap(FlurryTitle::AD, FlurryEvent::VideoSum, "show");
    // The reward runs only if the dialog still exists when the video closes.
    Platform::ShowVideoAds(engine::WeakCall(this, &DialogLose::AdDone));
}

// Checks m_Done but not fTime, so a video that outlasts the countdown still pays, while one that
// ends after the player declined does not.
void DialogLose::AdDone() {
    if (m_Done) {
        return;
    }
    m_Done = true;
    SetActive(buttonAd, false);
    Platform::HideAdsBanner();
    if (GameManager::Instance != nullptr) {
        GameManager::Instance->ShowRetry();
    }
    if (_action) {
        _action();
    }
    // The level event carries its own rule: level / 50 in the name, none from level 500 on.
    Platform::FlurryLogLevelEvent(FlurryEvent::LevelContinue,
                                  LocalDataManager::GetLocalData(LocalDataType::Level, 1));
    Platform::FlurryLogEventMap(FlurryTitle::AD, FlurryEvent::VideoAds0, "success");
    Platform::FlurryLogEventMap(FlurryTitle::AD, FlurryEvent::VideoSum, "success");
    Close();
}

void DialogLose::CloseAction() {
    if (m_Done) {
        return;
    }
    m_Done = true;
    CloseUnderCurtain(engine::WeakCall(this, &DialogLose::FinalClose), false);
}

// Runs as the curtain's callback; m_Done is already set, so no reward can follow it.
void DialogLose::FinalClose() {
    const GameManager* game = GameManager::Instance;
    if (game != nullptr && game->IsSnowScene(false) && StatusManager::Instance != nullptr) {
        StatusManager::Instance->ResultMoneyLose();
    }
    if (ShellManager::Instance != nullptr) {
        ShellManager::Instance->SetActiveMenu(E_MenuType::StartMenu);
    }
    Close();
}
