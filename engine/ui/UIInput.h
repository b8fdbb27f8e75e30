// UIInput: the scene's pointer dispatcher, a SceneSystem run in the input phase. It turns the frame's
// pointer state (engine::Input) into press, drag and release events on UIEventListeners: a press goes
// to the deepest live listener under the pointer, which then gets the drags and the release of that
// touch even when the pointer leaves it. The keys go the same way: the held steering (arrow keys, a
// controller) is a second touch that drags steadily from the lower middle of the screen, and the
// navigation keys go to the focus group drawn on top; while a focus group is live, nothing steers.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace engine {

class UIEventListener;

class UIInput final : public SceneSystem {
public:
    // The steering touch goes down here (fractions of the screen) and slides a third of the screen's
    // width a second at full deflection, like a slow thumb.
    static constexpr float kSteerX = 0.5f;
    static constexpr float kSteerY = 0.75f;
    static constexpr float kSteerWidthsPerSecond = 1.0f / 3.0f;

    explicit UIInput(Scene& scene);
    ~UIInput() override;
    UIInput(const UIInput&) = delete;
    UIInput& operator=(const UIInput&) = delete;

    void InputStep() override;

    // The listener holding the current touch, or null.
    UIEventListener* pressed() const;
    // The deepest live listener of this scene under a point (screen pixels), or null.
    UIEventListener* Pick(glm::vec2 screenPosition) const;
    // Whether the steering touch is down.
    bool steering() const { return m_Steering; }

private:
    void Steer(bool allowed);
    void Navigate();

    Scene& m_Scene;
    Ref<UIEventListener> m_Pressed;
    bool m_Steering = false;
    Ref<UIEventListener> m_Steered;
};

}  // namespace engine
