/*
 * Runs the curtain as a chain: playAnima starts the covering and schedules ShowDisAppearAnima,
 * which fires doneAction and reverses the panels, and Update ends it through Hide. doneAction has
 * to be set before the covering ends.
 */
#include "game/ui/shell/ChangeUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/UITweener.h"

float ChangeUI::PhaseLength() const {
    const engine::UITweener* tween = bg01Tween.Get();
    return tween != nullptr ? tween->duration : 0.0f;
}

void ChangeUI::InitAnima(bool isDelay) {
    if (isDelay) {
        Invoke("playAnima", 0.2f, [this] { playAnima(); });
    } else {
        playAnima();
    }
}

void ChangeUI::playAnima() {
    gameObject().SetActive(true);
    for (engine::UITweener* tween : {bg01Tween.Get(), bg02Tween.Get()}) {
        if (tween != nullptr) {
            tween->SetEnabled(false);
            // The previous run left the panels in reverse, so the direction is turned before the
            // reset, which starts from the end that matches it.
            tween->PlayForward();
            tween->ResetToBeginning();  // each panel from its start position
        }
    }
    Invoke("ShowDisAppearAnima", PhaseLength(), [this] { ShowDisAppearAnima(); });
}

void ChangeUI::ShowDisAppearAnima() {
    if (doneAction) {
        // A copy: the action may start the next curtain and replace doneAction.
        std::function<void()> action = doneAction;
        action();
    }
    // Stamped after the action, so a slow action does not eat into the uncovering: at 12.0 s with
    // a 0.5 s phase, Hide waits until after 12.5 s.
    fTime = engine::Time::realtimeSinceStartup() + PhaseLength();
    for (engine::UITweener* tween : {bg01Tween.Get(), bg02Tween.Get()}) {
        if (tween != nullptr) {
            tween->PlayReverse();
        }
    }
    isHide = true;
}

void ChangeUI::Update() {
    if (isHide && engine::Time::realtimeSinceStartup() > fTime) {
        isHide = false;
        Hide();
    }
}

void ChangeUI::Hide() {
    gameObject().SetActive(false);
    doneAction = nullptr;
    engine::Time::timeScale = 1.0f;
}
