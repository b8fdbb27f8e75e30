// ChangeUI: the curtain that hides a menu change. Two panels slide in over the screen; once they cover
// it the done action runs unseen, then they slide back out and the time scale returns to 1.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class UITweener;
}

class ChangeUI : public engine::Component {
public:
    // Runs once when the curtain fully covers the screen.
    std::function<void()> doneAction;
    // The panels' position tweens; forward slides them in. bg01Tween's duration is the phase length.
    engine::Ref<engine::UITweener> bg01Tween;
    engine::Ref<engine::UITweener> bg02Tween;
    // Real seconds since start-up at which the uncovering ends.
    double fTime = 0.0;
    // True while the panels slide back out.
    bool isHide = false;

    // Starts the curtain now, or 0.2 s of game time later.
    void InitAnima(bool isDelay);
    void Update() override;
    // Takes the curtain away at once.
    void Hide();

    float PhaseLength() const;

private:
    void playAnima();
    void ShowDisAppearAnima();
};
