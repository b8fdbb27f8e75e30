// DialogPause: the pause during a run. It nearly stops game time, silences the run's sounds and brings
// back the ones that played when the run resumes, after a 3-2-1 countdown over the still run; its quit
// button asks first, then leaves the run.
#pragma once

#include <functional>

#include "engine/core/Ref.h"
#include "game/ui/shell/UIDialog.h"

namespace engine {
class GameObject;
class UILabel;
}  // namespace engine

class ResumeCountdown;

class DialogPause : public UIDialog {
public:
    // Game time while paused: nearly stopped, so nothing that waits on it moves on.
    static constexpr float kPausedTimeScale = 0.0001f;

    // Runs when the pause ends and the run goes on (the HUD comes back).
    std::function<void()> _action;
    engine::Ref<engine::UILabel> labelLevel;
    // The pause's own face (title, level, buttons), put away while the countdown shows.
    engine::Ref<engine::GameObject> panel;
    // The countdown before the run goes on; a dialog without one resumes at once.
    engine::Ref<ResumeCountdown> countdown;
    // Which run sounds were playing when the pause began.
    bool isSilde = false;
    bool isSpeedUp = false;
    bool isRun = false;

    void Set(std::function<void()> action);
    // Resume (the resume button and the back key): the countdown starts and the run goes on when it
    // ends. The back key during the countdown comes back to the pause.
    void CloseAction() override;
    // Leaving the application during the countdown comes back to the pause too (an open pause has
    // nothing more to do).
    void OnApplicationFocus(bool hasFocus) override;
    // Resumed or quit: the dialog has nothing more to do while it goes.
    bool done() const { return m_Step == E_Step::Done; }
    bool countingDown() const { return m_Step == E_Step::CountDown; }
    // The quit button: the question opens over the pause.
    void BackAction();
    // The question's yes: the run is left under the curtain.
    void QuitGame();
    // Under the curtain: back to the start menu, the level unchanged.
    void FinalClose();

private:
    // Paused, counting down to the run, or done (resumed or quit, so neither runs twice).
    enum class E_Step { Paused, CountDown, Done };

    // The countdown's end: the pause closes and the run goes on with its sounds.
    void Resume();
    void ShowPause();

    E_Step m_Step = E_Step::Paused;
};
