/*
 * Drives the menu shown between runs: each entry resets the scene around the runner and refreshes
 * the labels, and button handlers store a setting and switch its pair of looks together. The
 * settings bar is moved by a routine that calls PlaceBar every frame, and isChange locks out
 * further taps until it ends. isOpen keeps the old state during the movement and flips only at the
 * end, so the entry code can work out where an interrupted bar was heading.
 */
#include "game/ui/screens/StartMenu.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "game/camera/CameraBehaviour.h"
#include "game/camera/GameCamera.h"
#include "game/data/CsvUtils.h"
#include "game/flow/GameManager.h"
#include "game/platform/AudioManager.h"
#include "game/platform/FlurryEvent.h"
#include "game/platform/FlurryTitle.h"
#include "game/platform/Platform.h"
#include "game/platform/SoundIds.h"
#include "game/progress/LocalDataManager.h"
#include "game/progress/LocalDataType.h"
#include "game/runner/Player.h"
#include "game/ui/screens/HandItem.h"
#include "game/ui/shell/ShellManager.h"

void StartMenu::OnEnter() {
    ShellMenu::OnEnter();
    // A bar left mid-way when the menu was taken away (its routine stopped with the object) settles
    // where it was heading, so the settings button never stays dead.
    if (isChange && !IsRoutineRunning(m_BarRoutine)) {
        // isOpen still holds the state from before the movement, so its opposite is the target: a
        // bar stopped while opening has isOpen false, becomes true and is placed fully open. pos
        // was captured when that movement began, so PlaceBar has a valid y and z here.
        isOpen = !isOpen;
        PlaceBar(isOpen ? kBarSeconds : 0.0f);
        isChange = false;
    }
    InitSetting();
    Invoke("InitRed", 0.1f, [this] { InitRed(); });
    // Without a GameManager the normal logo is shown.
    const bool snow = GameManager::Instance != nullptr && GameManager::Instance->IsSnowScene(false);
    if (engine::GameObject* normal = logo0.Get()) {
        normal->SetActive(!snow);
    }
    if (engine::GameObject* snowLogo = logo1.Get()) {
        snowLogo->SetActive(snow);
    }
    AudioManager::Stop(SoundIds::Game_slide);
    AudioManager::Stop(SoundIds::Game_speed_up);
    AudioManager::Stop(SoundIds::Game_run);
    // PlayMenuMusic does nothing unless the shell already names this menu as active, so activeMenu
    // has to be set before OnEnter runs for the music to start here.
    PlayMenuMusic();
    if (GameCamera::Instance != nullptr && GameCamera::Instance->cameraBehaviour != nullptr) {
        GameCamera::Instance->cameraBehaviour->SwitchReady();
    }
    if (ShellManager::Instance != nullptr) {
        if (HandItem* hand = ShellManager::Instance->handItem.Get()) {
            hand->Show();
        }
    }
    if (GameManager::Instance != nullptr) {
        if (Player* player = GameManager::Instance->player.Get()) {
            player->ReStart();
        }
    }
    if (engine::GameObject* root = rootObj.Get()) {
        root->SetActive(true);
    }
    if (engine::UILabel* level = labelLevel.Get()) {
        level->text = fmt::format("level {}", LocalDataManager::GetLocalData(LocalDataType::Level, 1));
    }
    // The balance is written on entry only; nothing in this class refreshes it while the menu
    // stays up.
    if (engine::UILabel* money = labelMoney.Get()) {
        money->text = fmt::format("{}", LocalDataManager::GetLocalData(LocalDataType::Money, 0));
    }
}

void StartMenu::OnExit() {
    ShellMenu::OnExit();
    AudioManager::Stop(SoundIds::Bgm_ui);
}

void StartMenu::PlayMenuMusic() {
    const AudioManager* audio = AudioManager::Instance;
    // The check on activeMenu keeps a call made while another menu is up from starting this music,
    // and the isPlaying check keeps a repeated call from restarting the track.
    if (audio == nullptr || ShellManager::Instance == nullptr ||
        ShellManager::Instance->activeMenu.Get() != this || audio->isPlaying(SoundIds::Bgm_ui)) {
        return;
    }
    AudioManager::Play(SoundIds::Bgm_ui);
}

void StartMenu::SetPair(const engine::Ref<engine::GameObject>& on, const engine::Ref<engine::GameObject>& off,
                        bool isOn) {
    if (engine::GameObject* obj = on.Get()) {
        obj->SetActive(isOn);
    }
    if (engine::GameObject* obj = off.Get()) {
        obj->SetActive(!isOn);
    }
}

void StartMenu::InitSetting() {
    SetPair(sound0, sound1, LocalDataManager::isSound());
    SetPair(vibrate0, vibrate1, LocalDataManager::isVibrating());
    SetPair(notification0, notification1, Platform::IsNotificationOn());
}

void StartMenu::InitRed() {
    if (engine::GameObject* dot = redPoint.Get()) {
        dot->SetActive(IsShowRedPoint());
    }
}

bool StartMenu::IsShowRedPoint() {
    // A balance equal to the price is enough, and the price is not asked for when no role can be
    // bought.
    return CsvUtils::CanBuyRole() &&
           LocalDataManager::GetLocalData(LocalDataType::Money, 0) >= CsvUtils::GetRandomNum();
}

void StartMenu::SettingAction() {
    if (isChange) {
        return;
    }
    // The handle is kept so that OnEnter can tell a bar still moving from one whose routine was
    // stopped.
    m_BarRoutine = StartRoutine(SettingRoutine());
}

bool StartMenu::CloseSetting() {
    // A moving bar uses up the gesture even while it is opening; the movement is not reversed, so
    // the bar then stays open until the next gesture.
    if (isChange) {
        return true;
    }
    if (!isOpen) {
        return false;
    }
    SettingAction();
    return true;
}

void StartMenu::PlaceBar(float progress) {
    // The clamp absorbs the overshoot of the last frame: 0.21 s elapsed counts as 0.2 and gives
    // exactly p = 1. Halfway, at 0.1 s, p is 0.5, the buttons stand at x 30, 60 and 90, and the
    // background is 145 wide, between 50 closed and 240 open.
    const float p = std::clamp(progress, 0.0f, kBarSeconds) / kBarSeconds;
    for (size_t i = 0; i < setArry.size(); ++i) {
        if (engine::GameObject* button = setArry[i].Get()) {
            button->transform().localPosition = glm::vec3(p * static_cast<float>(buttonX[i]), pos.y, pos.z);
        }
    }
    if (engine::UISprite* back = bg.Get()) {
        back->SetSize(static_cast<int>(50.0f + 190.0f * p), 50);
    }
}

engine::Routine StartMenu::SettingRoutine() {
    isChange = true;
    float elapsed = 0.0f;
    if (engine::GameObject* first = setArry[0].Get()) {
        // Only y and z are used later, for all three buttons, so it does not matter where the
        // first button stands in x at this moment.
        pos = first->transform().localPosition;
    }
    while (elapsed < kBarSeconds) {
        elapsed += engine::Time::deltaTime();
        // isOpen is the starting state here: an open bar counts down from kBarSeconds, a closed
        // one counts up from zero. Flipping it before the loop ends would reverse the movement
        // midway.
        PlaceBar(isOpen ? kBarSeconds - elapsed : elapsed);
        co_await engine::NextFrame{};
    }
    // Reached only when the movement runs to its end; if the routine is stopped earlier, isChange
    // stays true and OnEnter finishes these two steps.
    isOpen = !isOpen;
    isChange = false;
}

void StartMenu::SoundAction() {
    AudioManager::Play(SoundIds::Ui_click);
    LocalDataManager::SetLocalData(LocalDataType::Sound, true);
    SetPair(sound0, sound1, true);
    // Called after the setting is stored, so the music is requested with sound already on; turning
    // sound off stops it, so it has to be started again here.
    PlayMenuMusic();
}

void StartMenu::UnSoundAction() {
    AudioManager::Play(SoundIds::Ui_click);
    LocalDataManager::SetLocalData(LocalDataType::Sound, false);
    SetPair(sound0, sound1, false);
    AudioManager::Stop(SoundIds::Bgm_ui);
}

void StartMenu::VibrateAction() {
    AudioManager::Play(SoundIds::Ui_click);
    LocalDataManager::SetLocalData(LocalDataType::Vibrating, true);
    SetPair(vibrate0, vibrate1, true);
}

void StartMenu::UnVibrateAction() {
    AudioManager::Play(SoundIds::Ui_click);
    LocalDataManager::SetLocalData(LocalDataType::Vibrating, false);
    SetPair(vibrate0, vibrate1, false);
}

void StartMenu::NotiAction() {
    AudioManager::Play(SoundIds::Ui_click);
    // The host may have to ask the player (Android 13 and later); a refusal turns the switch back off.
    Platform::SetNotificationListener([menu = engine::Ref<StartMenu>(this)](bool on) {
        if (StartMenu* self = menu.Get()) {
            SetPair(self->notification0, self->notification1, on);
        }
    });
    Platform::SetNotificationStatus(true);
    SetPair(notification0, notification1, true);
}

void StartMenu::UnNotiAction() {
    AudioManager::Play(SoundIds::Ui_click);
    Platform::SetNotificationStatus(false);
    SetPair(notification0, notification1, false);
}

void StartMenu::ShopAction() {
    AudioManager::Play(SoundIds::Ui_click);
    Platform::FlurryLogEventMap(FlurryTitle::UI, FlurryEvent::ButtonClick, "Skin");
    if (ShellManager::Instance != nullptr) {
        ShellManager::Instance->SetActiveMenu(E_MenuType::ShopMenu);
    }
}
