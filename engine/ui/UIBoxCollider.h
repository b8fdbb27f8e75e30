// UIBoxCollider: makes a widget touchable. Its hit area is the widget's rectangle on the screen (or its
// own box when the object has no widget), cut by the clip rectangles of the panels above; its depth
// follows the widget's draw order, so what is drawn on top takes the touch. A click is a press and
// release on it with the pointer never further than dragThreshold pixels from where it went down.
#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/UIEventListener.h"

namespace engine {

class UIWidget;

class UIBoxCollider : public UIEventListener {
public:
    using ClickHandler = std::function<void(GameObject* object)>;

    std::vector<ClickHandler> onClick;
    // When no widget is on the object: the box in the object's own space.
    glm::vec2 center{0.0f};
    glm::vec2 size{0.0f};
    // Take `depth` from the widget (panel depth, then widget depth) each frame.
    bool autoDepth = true;
    float dragThreshold = 8.0f;  // pixels
    // Whether the keys can focus it (UIFocusGroup): buttons are, blockers and spent buttons are not.
    bool focusable = false;

    static int DepthOf(const UIWidget& widget);

    bool HitTest(glm::vec2 screenPosition) const override;
    void NotifyPress(bool isDown) override;
    void NotifyDrag(glm::vec2 delta) override;
    void NotifyClick();

    // Whether the current touch is still a click candidate.
    bool clickPending() const { return m_Pressed && !m_Dragged; }

    void Start() override;
    void LateUpdate() override;

private:
    void SyncDepth();

    glm::vec2 m_Travel{0.0f};
    bool m_Pressed = false;
    bool m_Dragged = false;
};

}  // namespace engine
