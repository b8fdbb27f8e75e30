/*
 * Moves a UI element through Inactive, BringIn, Active, Dismiss and back to Inactive, playing one
 * tween group on the way in and another on the way out. BringIn and Dismiss only start a
 * transition; Step, run from Update, completes it once no tween holds it, and then calls the
 * matching callback. LateUpdate switches an Inactive element off and disables this component, so
 * the entry methods call Prepare first to wake it and make sure the tweens are collected.
 */
#include "game/ui/shell/ControlStateController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/UIEventListener.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UITweener.h"
#include "engine/ui/UIWidget.h"

int ControlStateController::Callback::Add(Handler handler) {
    const int id = m_NextId++;
    m_Handlers.push_back(Entry{id, std::move(handler)});
    return id;
}

void ControlStateController::Callback::Remove(int id) {
    std::erase_if(m_Handlers, [id](const Entry& e) { return e.id == id; });
}

// Since the copy is walked, a handler removed during the call still runs in this round, and one
// added waits for the next call.
void ControlStateController::Callback::operator()(ControlStateController* controller) const {
    // A copy, so that a handler may change the list (a dialog unsubscribes and destroys itself here).
    const std::vector<Entry> handlers = m_Handlers;
    for (const Entry& entry : handlers) {
        if (entry.handler) {
            entry.handler(controller);
        }
    }
}

void ControlStateController::Awake() {
    Collect();
}

void ControlStateController::Collect() {
    m_Collected = true;
    tweens.clear();
    for (engine::UITweener* tween : gameObject().GetComponents<engine::UITweener>()) {
        tweens.emplace_back(tween);
    }
    if (findTweenersInChildren) {
        // The element's own tweens come again at the head of this list, as the two look-ups give them.
        std::vector<engine::UITweener*> all;
        gameObject().GetComponentsInChildren<engine::UITweener>(all, true);
        for (engine::UITweener* tween : all) {
            tweens.emplace_back(tween);
        }
    }
    for (const engine::Ref<engine::UITweener>& ref : tweens) {
        engine::UITweener* tween = ref.Get();
        const bool inGroups = tween != nullptr && (tween->tweenGroup == bringInTweenGroup ||
                                                   tween->tweenGroup == dismissTweenGroup);
        if (!inGroups) {
            continue;
        }
        // Collect may run again in a later state, where switching the tweens off would cut a
        // running transition short.
        if (state == ControlState::Inactive) {
            tween->SetEnabled(false);  // none of them plays on its own
        }
        // TransitionRunning counts only Once tweens, so a looping one would not hold the
        // transition: the state would complete while it still plays.
        if (tween->style != engine::UITweener::Style::Once) {
            engine::Log::Error(
                " UI TWEEN Style is not set to ONCE. \n Tweener Object name =  {} \n Root Game object name{}",
                tween->gameObject().name(), gameObject().name());
        }
    }
    // Without this flag the colliders list stays as it is, and SetColliders works on whatever it
    // holds.
    if (modifyActiveStateOfColliders) {
        std::vector<engine::UIEventListener*> all;
        gameObject().GetComponentsInChildren<engine::UIEventListener>(all, true);
        colliders.assign(all.begin(), all.end());
    }
}

void ControlStateController::Prepare() {
    SetEnabled(true);
    // An element that starts switched off may be brought in before its Awake, so the tweens are
    // collected here if needed.
    if (!m_Collected) {
        Collect();
    }
}

void ControlStateController::StartGroup(int group) {
    for (const engine::Ref<engine::UITweener>& ref : tweens) {
        if (engine::UITweener* tween = ref.Get(); tween != nullptr && tween->tweenGroup == group) {
            // Forward first, so that the beginning is factor 0 even after a reversed snap.
            tween->PlayForward();
            tween->ResetToBeginning();
        }
    }
}

// Puts the group at its end look without playing it. The tweens stay in reverse, which makes
// factor 1 their beginning, so a later ResetToBeginning keeps this look. Disabled, they do not
// hold the transition either.
void ControlStateController::SnapGroup(int group) {
    for (const engine::Ref<engine::UITweener>& ref : tweens) {
        if (engine::UITweener* tween = ref.Get(); tween != nullptr && tween->tweenGroup == group) {
            tween->PlayReverse();
            tween->Sample(1.0f, true);
            tween->SetEnabled(false);
        }
    }
}

void ControlStateController::DisableTweenGroup(int group) {
    if (!m_Collected) {
        Collect();
    }
    for (const engine::Ref<engine::UITweener>& ref : tweens) {
        if (engine::UITweener* tween = ref.Get(); tween != nullptr && tween->tweenGroup == group) {
            tween->ResetToBeginning();
            tween->SetEnabled(false);
        }
    }
}

void ControlStateController::SetColliders(bool on) {
    for (const engine::Ref<engine::UIEventListener>& ref : colliders) {
        if (engine::UIEventListener* collider = ref.Get()) {
            collider->SetEnabled(on);
        }
    }
}

// Works from Inactive or from a running Dismiss; while coming in or Active, a second call leaves
// the transition alone.
void ControlStateController::BringIn() {
    Prepare();
    if (state != ControlState::Inactive && state != ControlState::Dismiss) {
        return;
    }
    // The object is switched on before the tweens start: if that triggers Awake, its Collect
    // disables the group's tweens while the state is still Inactive, which would stop a group
    // already started.
    if (modifyActiveStateOfTweeners) {
        gameObject().SetActive(true);
    }
    StartGroup(bringInTweenGroup);
    SetColliders(true);
    state = ControlState::BringIn;
}

// Has no state check, unlike BringIn, so it also cuts short a transition under way.
void ControlStateController::BringInImmediate(bool /*refreshAnchors*/) {
    Prepare();
    if (modifyActiveStateOfTweeners) {
        gameObject().SetActive(true);
    }
    SnapGroup(bringInTweenGroup);
    SetColliders(true);
    state = ControlState::BringIn;  // the next per-frame step completes it
}

void ControlStateController::Dismiss() {
    Prepare();
    if (state != ControlState::BringIn && state != ControlState::Active) {
        return;
    }
    // A bring-in cut off here is stopped, so that its tweens do not hold up the dismissal. Its
    // OnBringInComplete is not called.
    if (state == ControlState::BringIn) {
        DisableTweenGroup(bringInTweenGroup);
    }
    StartGroup(dismissTweenGroup);
    // Input ends as the way out begins, not when it is finished.
    SetColliders(false);
    state = ControlState::Dismiss;
}

void ControlStateController::DismissImmediate() {
    Prepare();
    SnapGroup(dismissTweenGroup);
    SetColliders(false);
    state = ControlState::Inactive;
    // Called before this method returns, and also when the element was Inactive already. The
    // object itself stays on until LateUpdate.
    OnDismissComplete(this);
}

// Makes the panel invisible for the time until LateUpdate switches the object off; RestoreOpacity
// then brings the alpha back. Both conditions match those under which LateUpdate does so,
// otherwise the panel would stay at 0.
void ControlStateController::ConcealUntilSwitchedOff() {
    if (state != ControlState::Inactive || !modifyActiveStateOfTweeners) {
        return;
    }
    if (engine::UIPanel* panel = GetComponent<engine::UIPanel>()) {
        panel->alpha = 0.0f;
        panel->MarkAsChanged();
    }
}

void ControlStateController::Init() {
    Prepare();
    if (modifyActiveStateOfTweeners) {
        gameObject().SetActive(true);
    }
    // Completes a transition that nothing holds right away, for example after BringInImmediate,
    // instead of at the next Update.
    Step();
}

bool ControlStateController::TransitionRunning() const {
    // A tween in a hidden part of the element never advances, so it cannot hold the transition.
    return std::any_of(tweens.begin(), tweens.end(), [](const engine::Ref<engine::UITweener>& ref) {
        const engine::UITweener* tween = ref.Get();
        return tween != nullptr && tween->style == engine::UITweener::Style::Once && tween->enabled() &&
               tween->gameObject().activeInHierarchy();
    });
}

// With no tweens in the list nothing holds a transition, so it completes at the first step.
void ControlStateController::Step() {
    if (!m_Collected || TransitionRunning()) {
        return;
    }
    if (state == ControlState::BringIn) {
        // The new state is set before the callback, so a handler may call Dismiss at once and have
        // it accepted.
        state = ControlState::Active;
        if (modifyActiveStateOfColliders) {
            SetColliders(false);
            SetColliders(true);
        }
        OnBringInComplete(this);
    } else if (state == ControlState::Dismiss) {
        state = ControlState::Inactive;
        OnDismissComplete(this);
    }
}

void ControlStateController::Update() {
    Step();
}

void ControlStateController::RestoreOpacity() {
    if (engine::UIWidget* widget = GetComponent<engine::UIWidget>()) {
        widget->MarkAsChanged();
        // Only an alpha of exactly 0, as a fade-out or ConcealUntilSwitchedOff leaves it, is
        // raised to 1; a value such as 0.5 is kept. Without this the element could come back
        // invisible.
        if (widget->alpha() == 0.0f) {
            widget->SetAlpha(1.0f);
        }
    }
    if (engine::UIPanel* panel = GetComponent<engine::UIPanel>()) {
        if (panel->alpha == 0.0f) {
            panel->alpha = 1.0f;
        }
        panel->MarkAsChanged();
    }
}

void ControlStateController::LateUpdate() {
    // Runs after Update, so a handler of OnDismissComplete that calls BringIn has already changed
    // the state and the object is not switched off in between.
    if (state != ControlState::Inactive) {
        return;
    }
    if (modifyActiveStateOfTweeners) {
        gameObject().SetActive(false);
        RestoreOpacity();
    }
    SetEnabled(false);
}
