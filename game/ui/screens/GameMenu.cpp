// The in-run HUD: entering starts the run; the progress bar, the streak gauge and the pause.
#include "game/ui/screens/GameMenu.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Time.h"
#include "engine/spline/SplineFollower.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "game/flow/Current.h"
#include "game/flow/GameManager.h"
#include "game/flow/ModeManager.h"
#include "game/platform/Platform.h"
#include "game/progress/LocalDataManager.h"
#include "game/progress/LocalDataType.h"
#include "game/runner/Player.h"
#include "game/ui/helpers/NullSafe.h"
#include "game/ui/screens/HandItem.h"
#include "game/ui/screens/MoneyItem.h"
#include "game/ui/shell/BackKeyManager.h"
#include "game/ui/shell/ShellManager.h"

namespace {

using nullsafe::SetActive;

bool IsSnowLevel() {
    return GameManager::Instance != nullptr && GameManager::Instance->IsSnowScene(false);
}

template <class T>
engine::GameObject* ObjectOf(const engine::Ref<T>& ref) {
    T* c = ref.Get();
    return c != nullptr ? &c->gameObject() : nullptr;
}

void Replay(engine::UITweener* tween) {
    if (tween != nullptr) {
        // Rewinding first makes a tween that is still running or already finished play from its
        // start again.
        tween->ResetToBeginning();
        tween->PlayForward();
    }
}

}  // namespace

glm::vec4 GameMenu::GetColor(float fill) const {
    const float range = fillEnd - fillSt;
    // An empty or reversed range, or one that is not a number, would spoil the divisions below, so
    // it gives C3.
    if (!(range > 0.0f)) {
        return C3;
    }
    const float mid = fillSt + range * 0.5f;
    if (fill < mid) {
        return glm::mix(C1, C2, 1.0f - 0.5f * (mid - fill) / range);
    }
    return glm::mix(C2, C3, 1.0f - 0.5f * (fillEnd - fill) / range);
}

int GameMenu::ProgressWidth(double progress) const {
    // A value that is not finite becomes 0 first, because clamp lets NaN through and converting
    // that to int is undefined.
    const double clamped = std::clamp(std::isfinite(progress) ? progress : 0.0, 0.0, 1.0);
    // Half way along a len of 600 gives 300; near the start the width stays at kProgressMinWidth.
    return std::max(kProgressMinWidth, static_cast<int>(clamped * len));
}

engine::GameObject* GameMenu::GaugeGroup() const {
    engine::GameObject* gauge = ObjectOf(spriteLeft);
    return gauge != nullptr ? gauge->parent() : nullptr;
}

void GameMenu::SetGaugeFill(float fill) {
    engine::UISprite* sprite = spriteLeft.Get();
    if (sprite == nullptr) {
        return;
    }
    sprite->fillAmount = std::clamp(fill, 0.0f, 1.0f);
    sprite->color = GetColor(fill);
    if (engine::UILabel* num = labelNum.Get()) {
        num->color = sprite->color;
    }
}

void GameMenu::OnEnter() {
    ShellMenu::OnEnter();
    Platform::HideAdsBanner();
    // If the last run was quit from its pause, the flag can still be set and the root still
    // hidden, since only AfterPause undoes them. Left so, the HUD would stay away and the pause
    // would refuse to open.
    isPause = false;
    SetActive(root.Get(), true);
    // Read before Refresh, which relies on it to leave the first level's HUD alone.
    level = LocalDataManager::GetLocalData(LocalDataType::Level, 1);
    if (ShellManager::Instance != nullptr) {
        if (HandItem* hand = ShellManager::Instance->handItem.Get()) {
            hand->Hide();
        }
    }
    if (GameManager::Instance != nullptr) {
        GameManager::Instance->SetState(GameManager::E_State::GAME);
    }
    if (engine::UILabel* text = label.Get()) {
        text->text = "level: " + std::to_string(level);
    }
    // The first level shows no gauge and no balance: the level label takes the gauge's place.
    const bool first = level == 1;
    if (engine::UILabel* text = label.Get()) {
        text->transform().localPosition = first ? glm::vec3(0.0f) : glm::vec3(0.0f, -63.0f, 0.0f);
    }
    SetActive(GaugeGroup(), !first);
    SetActive(ObjectOf(moneyItem), !first);
    SetActive(midObj.Get(), !first);
    // Comes after the groups are switched on, because Refresh may hide the gauge again when there
    // is no streak or no coin yet.
    Refresh();
    SetActive(rootObj0.Get(), false);
    SetActive(rootObj1.Get(), true);
    if (engine::UILabel* money = labelMoney.Get()) {
        money->text = std::to_string(LocalDataManager::GetLocalData(LocalDataType::Money, 0));
    }
}

void GameMenu::Update() {
    Player* player = CurrentRunner();
    engine::UISprite* bar = spriteProgress.Get();
    if (player == nullptr || bar == nullptr) {
        return;
    }
    const engine::SplineFollower* follower = player->follower.Get();
    // Without a follower the progress is 0, which draws the bar at its minimum width.
    w = ProgressWidth(follower != nullptr ? follower->GetPercent() : 0.0);
    bar->SetSize(w, kProgressHeight);
}

void GameMenu::Refresh() {
    ShellMenu::Refresh();
    if (level == 1) {
        return;
    }
    Player* player = CurrentRunner();
    const int p = player != nullptr ? player->perfectNum : 0;
    if (!IsSnowLevel()) {
        SetActive(coinObj.Get(), false);
        SetActive(ObjectOf(labelNum), true);
        // A streak of 0 hides the whole gauge, not just its number.
        SetActive(GaugeGroup(), p != 0);
        // An animation still running would write the same sprite each frame and fight the new one.
        StopRoutine(m_AddAnim);
        // The direction comes from the last count: going from 2 to 3 fills upwards, while a drop
        // or an unchanged count runs downwards to the target.
        m_AddAnim = StartRoutine(addAnim(p - 1, preNum >= p));
        if (engine::UILabel* num = labelNum.Get()) {
            num->text = "X" + std::to_string(p);
        }
        Replay(tweenScale.Get());
        if (player != nullptr && player->isRun) {
            SetActive(ObjectOf(tween0), false);
        } else if (p > 0) {
            SetActive(ObjectOf(tween0), true);
            Replay(tween0.Get());
            Replay(tween1.Get());
        }
    } else if (GameManager::Instance != nullptr && GameManager::Instance->coinNum == 0) {
        SetActive(GaugeGroup(), false);
    }
    // Kept for the next call, which compares against it to choose the direction.
    preNum = p;
}

engine::Routine GameMenu::addAnim(int index, bool isDown) {
    // The last step lands exactly on the target fifth.
    float elapsed = 0.0f;
    for (;;) {
        elapsed += engine::Time::deltaTime();
        const float t = std::min(1.0f, elapsed / kAddAnimSeconds);
        // Steps are fifths of the range and both directions end at index + 1. For a streak of 3
        // (index 2) a rise runs from 2 to 3. A drop from 4 to 1 (index 0) runs from 2 to 1, so it
        // starts one fifth above its target, not at the old fill.
        const float steps = isDown ? 2.0f - t + static_cast<float>(index) : t + static_cast<float>(index);
        SetGaugeFill(fillSt + steps * (fillEnd - fillSt) / 5.0f);
        if (elapsed >= kAddAnimSeconds) {
            break;
        }
        co_await engine::NextFrame{};
    }
}

void GameMenu::HideAll() {
    SetActive(root.Get(), false);
}

void GameMenu::ShowAll() {
    SetActive(root.Get(), true);
    if (ControlStateController* controller = mainController.Get()) {
        // Put away without animation first, so that BringIn starts from the dismissed state.
        controller->DismissImmediate();
        controller->BringIn();
    }
}

void GameMenu::PauseAction() {
    const Player* player = CurrentRunner();
    const GameManager* manager = GameManager::Instance;
    // Not after the last wall, inside a hole, or once the run is won or lost (a fall is decided a second
    // before its dialog opens).
    if ((player != nullptr && player->IsPassedAllDoor()) ||
        (manager != nullptr &&
         (manager->isInHole || (manager->modeManager != nullptr && manager->modeManager->IsRunDecided()))) ||
        isPause) {
        return;
    }
    // Set before the dialog opens, so a second press or a focus change cannot open another pause;
    // AfterPause clears it when the run goes on.
    isPause = true;
    SetActive(root.Get(), false);
    if (ShellManager::Instance != nullptr) {
        engine::Ref<GameMenu> self(this);
        ShellManager::Instance->ShowDialogPause([self] {
            // The dialog keeps this callback, so the menu is looked up again when it runs, and
            // nothing happens if it has gone.
            if (GameMenu* menu = self.Get()) {
                menu->AfterPause();
            }
        });
    }
}

void GameMenu::AfterPause() {
    isPause = false;
    SetActive(root.Get(), true);
}

void GameMenu::OnApplicationFocus(bool hasFocus) {
    const ShellManager* shell = ShellManager::Instance;
    // Only losing focus pauses, and only while this HUD is the active menu with no dialog over it;
    // an open pause handles the focus itself.
    if (hasFocus || shell == nullptr || shell->activeMenu.Get() != this ||
        BackKeyManager::Instance().isShowingDialog()) {
        return;
    }
    PauseAction();
}

bool GameMenu::OnBack() {
    PauseAction();
    // Reports the key as handled even when PauseAction refused, for example inside a hole.
    return true;
}
