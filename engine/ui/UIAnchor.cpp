/*
 * Recomputes a point on the container's rectangle at Start and at each LateUpdate, and copies it
 * to the object's local x and y.
 */
#include "engine/ui/UIAnchor.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UIRect.h"

namespace engine {

glm::vec2 UIAnchor::SidePoint(const UIWidget& widget, UIPivot side) {
    const UIRect rect = widget.localRect();
    const glm::vec2 f = UIWidget::PivotOffset(side);
    // With xMin = -50, a width of 100 and f.x = 1, x is -50 + 100 = 50, the right edge.
    return {rect.xMin + rect.width() * f.x, rect.yMin + rect.height() * f.y};
}

void UIAnchor::Start() {
    Apply();
}

void UIAnchor::LateUpdate() {
    Apply();
}

void UIAnchor::Apply() {
    const UIWidget* target = container.Get();
    if (target == nullptr) {
        const GameObject* parent = gameObject().parent();
        target = parent != nullptr ? parent->GetComponent<UIWidget>() : nullptr;
    }
    if (target == nullptr) {
        return;
    }
    const glm::vec2 point = SidePoint(*target, side) + offset;
    // Only x and y are written, so the object keeps its own z.
    glm::vec3& p = transform().localPosition;
    if (p.x != point.x || p.y != point.y) {
        p.x = point.x;
        p.y = point.y;
    }
}

}  // namespace engine
