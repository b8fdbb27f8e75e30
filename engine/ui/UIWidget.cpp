/*
 * Derives a widget's rectangle, corners and effective alpha on demand from its size, pivot, colour
 * and transform. Nothing is cached, so a changed field shows in the next call. The pivot fixes the
 * local rectangle, the world matrix turns it into corners, and the root converts those to UI units
 * for the bounding box.
 */
#include "engine/ui/UIWidget.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIGeometry.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIRoot.h"

namespace engine {

float UIWidget::finalAlpha() const {
    const UIPanel* p = panel();
    return color.a * (p != nullptr ? p->finalAlpha() : 1.0f);
}

glm::vec2 UIWidget::PivotOffset(UIPivot pivot) {
    switch (pivot) {
        case UIPivot::TopLeft:
            return {0.0f, 1.0f};
        case UIPivot::Top:
            return {0.5f, 1.0f};
        case UIPivot::TopRight:
            return {1.0f, 1.0f};
        case UIPivot::Left:
            return {0.0f, 0.5f};
        case UIPivot::Center:
            return {0.5f, 0.5f};
        case UIPivot::Right:
            return {1.0f, 0.5f};
        case UIPivot::BottomLeft:
            return {0.0f, 0.0f};
        case UIPivot::Bottom:
            return {0.5f, 0.0f};
        case UIPivot::BottomRight:
            return {1.0f, 0.0f};
    }
    // Reached only by a value outside the enum, which counts as Center.
    return {0.5f, 0.5f};
}

UIRect UIWidget::localRect() const {
    const glm::vec2 s = size();
    // Puts the pivot point on the local origin: 100 x 40 with pivot Top has offset (0.5, 1), so
    // the rectangle runs from (-50, -40) to (50, 0).
    const glm::vec2 min = -pivotOffset() * s;
    return UIRect{min.x, min.y, min.x + s.x, min.y + s.y};
}

std::array<glm::vec3, 4> UIWidget::worldCorners() const {
    const UIRect r = localRect();
    const glm::mat4 m = transform().WorldMatrix();
    auto at = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.0f, 1.0f)); };
    return {at(r.xMin, r.yMin), at(r.xMin, r.yMax), at(r.xMax, r.yMax), at(r.xMax, r.yMin)};
}

UIRect UIWidget::rootRect() const {
    const std::array<glm::vec3, 4> corners = worldCorners();
    const UIRoot* r = root();
    // Starts inside out so that the first corner sets all four bounds.
    UIRect out{1e30f, 1e30f, -1e30f, -1e30f};
    for (const glm::vec3& c : corners) {
        const glm::vec2 p = r != nullptr ? r->WorldToUI(c) : glm::vec2(c);
        out.xMin = std::min(out.xMin, p.x);
        out.yMin = std::min(out.yMin, p.y);
        out.xMax = std::max(out.xMax, p.x);
        out.yMax = std::max(out.yMax, p.y);
    }
    return out;
}

UIPanel* UIWidget::panel() const {
    return gameObject().GetComponentInParent<UIPanel>();
}

UIRoot* UIWidget::root() const {
    return UIRoot::Find(gameObject());
}

void UIWidget::Fill(UIGeometry& /*out*/) const {}

std::shared_ptr<Texture> UIWidget::mainTexture() const {
    return nullptr;
}

}  // namespace engine
