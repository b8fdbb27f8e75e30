// UIEventListener: a surface that takes pointer events — press and release, and drags while the pointer
// that pressed it moves. Handlers are lists, so several parts can listen to one surface. Of the live
// listeners under the pointer, the one of highest depth takes the press and keeps the pointer until
// its release.
#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class GameObject;

class UIEventListener : public Component {
public:
    // isDown: true at the press, false at the release.
    using PressHandler = std::function<void(GameObject* object, bool isDown)>;
    // delta: the pointer's movement since the previous drag event, in screen pixels (+x right, +y down).
    using DragHandler = std::function<void(GameObject* object, glm::vec2 delta)>;

    std::vector<PressHandler> onPress;
    std::vector<DragHandler> onDrag;
    int depth = 0;

    // Whether a point (screen pixels) lies on the surface. A bare listener covers the whole screen.
    virtual bool HitTest(glm::vec2 /*screenPosition*/) const { return true; }

    // Virtual so a listener can build gestures (clicks) on the raw events.
    virtual void NotifyPress(bool isDown);
    // A tap at once, as a key or a controller gives one: the press, then the release unless the press
    // handlers destroyed the listener.
    void NotifyTap();
    virtual void NotifyDrag(glm::vec2 delta);

    // The live (active and enabled) listeners of every scene.
    static const std::vector<UIEventListener*>& allListeners();

    void OnEnable() override;
    void OnDisable() override;
    ~UIEventListener() override;

private:
    size_t m_ListIndex = 0;
    bool m_Listed = false;
};

}  // namespace engine
