/*
 * Holds the run still while the pause panel is up, then either resumes it or leaves for the start
 * menu. Set slows time, raises isStopCheck and silences the run's sounds, and Resume undoes all
 * three. m_Step steers everything: CloseAction goes from Paused to CountDown, whose end calls
 * Resume, while BackAction asks first and then goes through QuitGame to FinalClose. Resume and
 * QuitGame both move to Done, so only one of them takes effect.
 */
#include "game/ui/screens/DialogPause.h"

#include <string>

#include "engine/core/Time.h"
#include "engine/core/WeakCall.h"
#include "engine/spline/SplineFollower.h"
#include "engine/ui/UILabel.h"
#include "game/flow/GameManager.h"
#include "game/obstacles/FxManager.h"
#include "game/platform/AudioManager.h"
#include "game/platform/Platform.h"
#include "game/progress/LocalDataManager.h"
#include "game/progress/LocalDataType.h"
#include "game/runner/Player.h"
#include "game/ui/helpers/NullSafe.h"
#include "game/ui/screens/ResumeCountdown.h"
#include "game/ui/shell/ShellManager.h"

void DialogPause::Set(std::function<void()> action) {
    Platform::ShowAdsBanner();
    engine::Time::timeScale = kPausedTimeScale;
    GameManager* game = GameManager::Instance;
    if (game != nullptr) {
        game->isStopCheck = true;
    }
    if (engine::UILabel* label = labelLevel.Get()) {
        label->text =
            game != nullptr && game->IsSnowScene(false)
                ? std::string("COIN RUSH")
                : "level: " + std::to_string(LocalDataManager::GetLocalData(LocalDataType::Level, 1));
    }
    _action = std::move(action);
    if (AudioManager* audio = AudioManager::Instance) {
        // Which sounds are playing must be noted before the stops below, or Resume would find
        // nothing to restart.
        isSilde = audio->isPlaying(SoundIds::Game_slide);
        isSpeedUp = audio->isPlaying(SoundIds::Game_speed_up);
        isRun = audio->isPlaying(SoundIds::Game_run);
    }
    AudioManager::Stop(SoundIds::Game_slide);
    AudioManager::Stop(SoundIds::Game_speed_up);
    AudioManager::Stop(SoundIds::Game_run);
}

// Pressing again during the countdown brings the pause panel back instead of resuming. Without a
// countdown object the run resumes at once.
void DialogPause::CloseAction() {
    switch (m_Step) {
        case E_Step::Paused:
            if (ResumeCountdown* count = countdown.Get()) {
                m_Step = E_Step::CountDown;
                nullsafe::SetActive(panel, false);
                count->Begin(engine::WeakCall(this, &DialogPause::Resume));
            } else {
                Resume();
            }
            break;
        case E_Step::CountDown:
            ShowPause();
            break;
        case E_Step::Done:
            break;
    }
}

void DialogPause::ShowPause() {
    if (ResumeCountdown* count = countdown.Get()) {
        // Stopped before the step goes back to Paused; a countdown left running would call Resume
        // behind the open panel.
        count->Stop();
    }
    nullsafe::SetActive(panel, true);
    m_Step = E_Step::Paused;
}

// Leaving the app during the countdown returns to the pause panel, so the run does not start while
// the player is away.
void DialogPause::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus && m_Step == E_Step::CountDown) {
        ShowPause();
    }
}

void DialogPause::Resume() {
    if (m_Step == E_Step::Done) {
        return;
    }
    m_Step = E_Step::Done;
    Close();
    if (_action) {
        // Runs while time is still slowed and isStopCheck is still set; both are released only
        // afterwards.
        _action();
    }
    if (GameManager::Instance != nullptr) {
        GameManager::Instance->isStopCheck = false;
    }
    engine::Time::timeScale = 1.0f;
    // Restarts only the sounds that Set found playing.
    if (isSilde) {
        AudioManager::Play(SoundIds::Game_slide);
    }
    if (isSpeedUp) {
        AudioManager::Play(SoundIds::Game_speed_up);
    }
    if (isRun) {
        AudioManager::Play(SoundIds::Game_run);
    }
    Platform::HideAdsBanner();
}

void DialogPause::BackAction() {
    // Quitting can be asked for only from the panel itself, not during the countdown or once the
    // dialog is done.
    if (m_Step != E_Step::Paused || ShellManager::Instance == nullptr) {
        return;
    }
    engine::Ref<DialogPause> self(this);
    ShellManager::Instance->ShowDialogQuitGame([self] {
        // The question may be answered after this dialog has gone, hence the Ref.
        if (DialogPause* pause = self.Get()) {
            pause->QuitGame();
        }
    });
}

void DialogPause::QuitGame() {
    if (m_Step == E_Step::Done) {
        return;
    }
    m_Step = E_Step::Done;
    engine::Time::timeScale = 1.0f;
    if (GameManager* game = GameManager::Instance) {
        if (Player* player = game->player.Get(); player != nullptr && player->follower) {
            // Time runs at full speed again from here, so the follower's speed is set to zero to
            // keep the runner from moving on along the track under the curtain.
            player->follower->followSpeed = 0.0f;
        }
    }
    CloseUnderCurtain(engine::WeakCall(this, &DialogPause::FinalClose), false);
}

// Runs as the curtain's callback: it puts the game in its UI state and clears the run's effects
// and shadow before the start menu is made active.
void DialogPause::FinalClose() {
    Close();
    if (GameManager* game = GameManager::Instance) {
        game->SetState(GameManager::E_State::UI);
        if (game->fxManager != nullptr) {
            game->fxManager->HideFxInEndGame();
        }
        if (Player* player = game->player.Get()) {
            player->HideShadow();
        }
    }
    if (ShellManager::Instance != nullptr) {
        ShellManager::Instance->SetActiveMenu(E_MenuType::StartMenu);
    }
    AudioManager::Stop(SoundIds::Bgm1);
}
