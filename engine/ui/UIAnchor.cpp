/*
 * Puts the object at a point of a widget's rectangle on Start and again on each LateUpdate, so it
 * follows a container that moves or resizes.
 */
#include "engine/ui/UIAnchor.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIRect.h"

namespace engine {

glm::vec2 UIAnchor::SidePoint(const UIWidget& widget, UIPivot side) {
    // The offset is a pair of fractions measured from xMin and yMin: with xMin -50 and width 100,
    // 0.5 gives x = 0.
    const UIRect rect = widget.localRect();
    const glm::vec2 f = UIWidget::PivotOffset(side);
    return {rect.xMin + rect.width() * f.x, rect.yMin + rect.height() * f.y};
}

void UIAnchor::Start() {
    Apply();
}

void UIAnchor::LateUpdate() {
    Apply();
}

void UIAnchor::Apply() {
    const GameObject* parent = gameObject().parent();
    const UIWidget* target = container.Get();
    if (target == nullptr) {
        target = parent != nullptr ? parent->GetComponent<UIWidget>() : nullptr;
    }
    if (target == nullptr) {
        return;
    }
    glm::vec2 point = SidePoint(*target, side);
    if (&target->gameObject() != parent) {
        const glm::vec3 world = target->transform().TransformPoint(glm::vec3(point, 0.0f));
        point = glm::vec2(parent != nullptr ? parent->transform().InverseTransformPoint(world) : world);
    }
    point += offset;
    glm::vec3& p = transform().localPosition;
    // Unchanged coordinates are not rewritten, and z is left alone.
    if (p.x != point.x || p.y != point.y) {
        p.x = point.x;
        p.y = point.y;
    }
}

}  // namespace engine
