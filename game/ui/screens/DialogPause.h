// DialogPause: the pause during a run. It nearly stops game time, silences the run's sounds and brings
// back the ones that played when the run resumes; its quit button asks first, then leaves the run.
#pragma once

#include <functional>

#include "engine/core/Ref.h"
#include "game/ui/shell/UIDialog.h"

namespace engine {
class UILabel;
}

class DialogPause : public UIDialog {
public:
    // Game time while paused: nearly stopped, so nothing that waits on it moves on.
    static constexpr float kPausedTimeScale = 0.0001f;

    // Runs when the pause ends and the run goes on (the HUD comes back).
    std::function<void()> _action;
    engine::Ref<engine::UILabel> labelLevel;
    // Which run sounds were playing when the pause began.
    bool isSilde = false;
    bool isSpeedUp = false;
    bool isRun = false;

    void Set(std::function<void()> action);
    // Resume (the resume button and the back key).
    void CloseAction() override;
    // The quit button: the question opens over the pause.
    void BackAction();
    // The question's yes: the run is left under the curtain.
    void QuitGame();
    // Under the curtain: back to the start menu, the level unchanged.
    void FinalClose();

private:
    // Set once the pause is resumed or quit, so neither runs twice.
    bool m_Done = false;
};
