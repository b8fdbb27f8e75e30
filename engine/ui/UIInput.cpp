/*
 * Turns one scene's pointer and key state into listener events. InputStep runs press, drag,
 * release and then the keys, so a touch that begins and ends within one frame still gives its
 * listener both events. The pointer's touch and the steering touch each hold their own Ref, which
 * is read again after handlers have run, because a handler may destroy the listener.
 */
#include "engine/ui/UIInput.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/ui/UIBoxCollider.h"
#include "engine/ui/UIEventListener.h"
#include "engine/ui/UIFocusGroup.h"

namespace engine {

UIInput::UIInput(Scene& scene) : m_Scene(scene) {
    // The scene is held by reference and used again in the destructor, so it must outlive this
    // object.
    m_Scene.AddSystem(this);
}

UIInput::~UIInput() {
    m_Scene.RemoveSystem(this);
}

UIEventListener* UIInput::pressed() const {
    return m_Pressed.Get();
}

UIEventListener* UIInput::Pick(glm::vec2 screenPosition) const {
    UIEventListener* best = nullptr;
    for (UIEventListener* listener : UIEventListener::allListeners()) {
        if (&listener->gameObject().scene() != &m_Scene || !listener->HitTest(screenPosition)) {
            continue;
        }
        // The strict comparison leaves the earlier list entry in place when depths are equal.
        if (best == nullptr || listener->depth > best->depth) {
            best = listener;
        }
    }
    return best;
}

void UIInput::InputStep() {
    if (Input::pointerPressedThisFrame()) {
        m_Pressed = Pick(Input::pointerPosition());
        if (UIEventListener* target = m_Pressed.Get()) {
            target->NotifyPress(true);
        }
    }
    UIEventListener* target = m_Pressed.Get();
    // The release frame counts too, so the last movement arrives before the release.
    if (target != nullptr && (Input::pointerHeld() || Input::pointerReleasedThisFrame())) {
        const glm::vec2 delta = Input::pointerDelta();
        if (delta != glm::vec2(0.0f)) {
            target->NotifyDrag(delta);
        }
    }
    if (Input::pointerReleasedThisFrame()) {
        // The handlers of the drag may have destroyed the listener.
        if (UIEventListener* released = m_Pressed.Get()) {
            released->NotifyPress(false);
        }
        m_Pressed.Reset();
    }
    Navigate();
}

void UIInput::Navigate() {
    UIFocusGroup* focus = UIFocusGroup::Top(m_Scene);
    // Runs before the early return so that a group going live lifts a steering touch already down.
    Steer(focus == nullptr);
    if (focus == nullptr) {
        return;  // the keys are left to the game
    }
    constexpr std::array kKeys = {NavKey::Submit, NavKey::Next, NavKey::Previous, NavKey::Up,
                                  NavKey::Down,   NavKey::Left, NavKey::Right,    NavKey::Start};
    for (NavKey key : kKeys) {
        if (Input::GetNavKeyDown(key)) {
            Input::UseNavKey(key);
            focus->Navigate(key);
        }
    }
}

void UIInput::Steer(bool allowed) {
    // When steering is not allowed the axis reads as zero, which takes the same release path as
    // letting go of the keys.
    const float axis = allowed ? Input::steer() : 0.0f;
    if (axis == 0.0f) {
        if (m_Steering) {
            m_Steering = false;
            if (UIEventListener* released = m_Steered.Get()) {
                released->NotifyPress(false);
            }
            m_Steered.Reset();
        }
        return;
    }
    if (!m_Steering) {
        // Set even if no listener is found, so the pick happens once per hold and not again each
        // frame.
        m_Steering = true;
        const glm::vec2 at(static_cast<float>(Screen::width()) * kSteerX,
                           static_cast<float>(Screen::height()) * kSteerY);
        // A thumb on the free screen: over a button the keys steer nothing and click nothing.
        UIEventListener* target = Pick(at);
        m_Steered = dynamic_cast<UIBoxCollider*>(target) == nullptr ? target : nullptr;
        if (UIEventListener* pressed = m_Steered.Get()) {
            pressed->NotifyPress(true);
        }
        return;
    }
    // At full deflection on a screen 1080 pixels wide, a frame of 1/60 s gives 1080 / 3 / 60 = 6
    // pixels.
    const float dx =
        axis * static_cast<float>(Screen::width()) * kSteerWidthsPerSecond * Time::unscaledDeltaTime();
    if (UIEventListener* target = m_Steered.Get(); target != nullptr && dx != 0.0f) {
        target->NotifyDrag({dx, 0.0f});
    }
}

}  // namespace engine
