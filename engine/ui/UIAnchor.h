// UIAnchor: keeps its object at a side or corner of a container widget (by default the widget on the
// parent object, such as a menu's content root sized to the screen's safe area), plus an offset in UI
// units. Screens taller or wider than the design frame thus keep their corner controls in the corners.
// A container elsewhere in the tree (a sibling sized to the safe area, say) works too: its point is
// carried over into the space of the anchored object's parent.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/UIWidget.h"

namespace engine {

class UIAnchor : public Component {
public:
    UIPivot side = UIPivot::Center;
    // Added to the side's point, in the parent's local units (+x right, +y up).
    glm::vec2 offset{0.0f};
    // Null: the widget on the parent object.
    Ref<UIWidget> container;

    void Start() override;
    void LateUpdate() override;

    // The point of `side` on `widget`'s rectangle, in its object's local space.
    static glm::vec2 SidePoint(const UIWidget& widget, UIPivot side);

private:
    void Apply();
};

}  // namespace engine
