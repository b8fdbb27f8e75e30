/*
 * Registers itself with the scene for its lifetime and turns pointer state into listener calls. A
 * press picks a target and keeps it in a Ref; later steps send drags and the release to that
 * target without picking again.
 */
#include "engine/ui/UIInput.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/UIEventListener.h"

namespace engine {

UIInput::UIInput(Scene& scene) : m_Scene(scene) {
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
        // The comparison is strict, so at equal depth the listener met first stays.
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
    // Read again from the Ref, since the press handler may have destroyed the listener.
    UIEventListener* target = m_Pressed.Get();
    // The release frame counts too, so its movement arrives before the release.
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
}

}  // namespace engine
