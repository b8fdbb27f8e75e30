// UIInput: the scene's pointer dispatcher, a SceneSystem run in the input phase. It turns the frame's
// pointer state (engine::Input) into press, drag and release events on UIEventListeners: a press goes
// to the deepest live listener under the pointer, which then gets the drags and the release of that
// touch even when the pointer leaves it.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace engine {

class UIEventListener;

class UIInput final : public SceneSystem {
public:
    explicit UIInput(Scene& scene);
    ~UIInput() override;
    UIInput(const UIInput&) = delete;
    UIInput& operator=(const UIInput&) = delete;

    void InputStep() override;

    // The listener holding the current touch, or null.
    UIEventListener* pressed() const;
    // The deepest live listener of this scene under a point (screen pixels), or null.
    UIEventListener* Pick(glm::vec2 screenPosition) const;

private:
    Scene& m_Scene;
    Ref<UIEventListener> m_Pressed;
};

}  // namespace engine
