// The shell's end of a run: the delayed win and lose paths, the choice of the win's dialog, and the
// curtain.
#include <utility>

#include "engine/core/Time.h"
#include "game/flow/GameManager.h"
#include "game/platform/Platform.h"
#include "game/ui/screens/GameMenu.h"
#include "game/ui/shell/ChangeUI.h"
#include "game/ui/shell/ShellManager.h"

void ShellManager::ShowDialogWinDelay() {
    // The HUD is hidden at once, and the dialog follows when the timer ends; without a GameMenu
    // only the timer runs.
    if (GameMenu* hud = GetMenu<GameMenu>(E_MenuType::GameMenu)) {
        hud->HideAll();
    }
    Invoke("ShowDialogWin", 3.0f, [this] { ShowDialogWin(); });
}

void ShellManager::ShowDialogWin() {
    ShowResult();
}

void ShellManager::ShowResult() {
    const GameManager* game = GameManager::Instance;
    // The order matters: a snow scene takes precedence over an ad reward. In the editor the reward
    // dialog opens without asking whether a video is ready. With no game manager the plain result
    // is shown.
    if (game != nullptr && game->IsSnowScene(true)) {
        ShowDialogResult(true);
    } else if (game != nullptr && game->IsAdReward() && (Platform::isEditor || Platform::IsVideoAdsReady())) {
        ShowDialogReward();
    } else {
        ShowDialogResult(false);
    }
}

void ShellManager::ShowDialogLoseDelay(std::function<void()> m_action) {
    // Kept in the member because the delayed call takes no argument; ShowDialogLose reads it when
    // the timer fires, so a later call before then replaces it.
    _action = std::move(m_action);
    if (GameMenu* hud = GetMenu<GameMenu>(E_MenuType::GameMenu)) {
        hud->HideAll();
    }
    Invoke("ShowDialogLose", 1.0f, [this] { ShowDialogLose(); });
}

void ShellManager::StopAll() {
    CancelInvoke();
}

void ShellManager::PlayBlack(std::function<void()> action) {
    StartCurtain(std::move(action), false);
}

void ShellManager::PlayBlackDelay(std::function<void()> action) {
    StartCurtain(std::move(action), true);
}

void ShellManager::StartCurtain(std::function<void()> action, bool isDelay) {
    if (ChangeUI* curtain = changeUI.Get()) {
        // Handed over before InitAnima, so the curtain already has its action when the animation
        // is set up.
        curtain->doneAction = std::move(action);
        curtain->InitAnima(isDelay);
        return;
    }
    // A scene without a curtain changes menus in plain sight, on the curtain's schedule.
    auto cover = [action = std::move(action)] {
        if (action) {
            action();
        }
        // Runs after the action, so a time scale set by the action does not last.
        engine::Time::timeScale = 1.0f;
    };
    if (isDelay) {
        Invoke("playAnima", 0.2f, std::move(cover));
    } else {
        cover();
    }
}
