/*
 * Resolves what a panel inherits by walking up the chain of panels above it. Alpha is a plain
 * product along that chain, while clip rectangles are first brought into one common space and then
 * intersected. Nothing is cached, so both results follow the current fields and transforms.
 */
#include "engine/ui/UIPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIRoot.h"

namespace engine {

// The search starts at the parent object, so each step of the walks below moves upward.
UIPanel* UIPanel::parentPanel() const {
    GameObject* parent = gameObject().parent();
    return parent != nullptr ? parent->GetComponentInParent<UIPanel>() : nullptr;
}

float UIPanel::finalAlpha() const {
    float a = 1.0f;
    for (const UIPanel* p = this; p != nullptr; p = p->parentPanel()) {
        a *= p->alpha;
    }
    return a;
}

bool UIPanel::RootClipRect(UIRect& out) const {
    bool any = false;
    for (const UIPanel* p = this; p != nullptr; p = p->parentPanel()) {
        if (!p->clipping) {
            continue;
        }
        const UIRect local = UIRect::FromCenter(glm::vec2(p->clipRegion) + p->clipOffset,
                                                glm::vec2(p->clipRegion.z, p->clipRegion.w));
        const glm::mat4 m = p->transform().WorldMatrix();
        const UIRoot* root = UIRoot::Find(p->gameObject());
        // Starts inverted so that the first corner sets all four sides.
        UIRect r{1e30f, 1e30f, -1e30f, -1e30f};
        const glm::vec2 corners[4] = {{local.xMin, local.yMin},
                                      {local.xMin, local.yMax},
                                      {local.xMax, local.yMax},
                                      {local.xMax, local.yMin}};
        // All four corners are needed because a rotated panel yields their bounding box: a 100 by
        // 100 clip turned 45 degrees becomes about 141 by 141.
        for (const glm::vec2& c : corners) {
            const glm::vec3 world(m * glm::vec4(c, 0.0f, 1.0f));
            const glm::vec2 q = root != nullptr ? root->WorldToUI(world) : glm::vec2(world);
            r.xMin = std::min(r.xMin, q.x);
            r.yMin = std::min(r.yMin, q.y);
            r.xMax = std::max(r.xMax, q.x);
            r.yMax = std::max(r.yMax, q.y);
        }
        // The first clipping panel sets out, which stays untouched when none clips.
        out = any ? out.Intersect(r) : r;
        any = true;
    }
    return any;
}

}  // namespace engine
