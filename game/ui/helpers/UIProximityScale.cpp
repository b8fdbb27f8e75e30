/*
 * Update measures the distance between target and reference along one axis and writes ScaleAt's
 * result to the target, once Start has made the component's own object the target.
 */
#include "game/ui/helpers/UIProximityScale.h"

#include <cmath>

#include "engine/core/GameObject.h"

void UIProximityScale::Start() {
    targetObject = &gameObject();
}

glm::vec3 UIProximityScale::ScaleAt(float d) const {
    if (d > minScaleDistance) {
        return minScale;
    }
    // A non-positive minScaleDistance is a set-up mistake; without this the division gives NaN scales.
    if (!(minScaleDistance > 0.0f)) {
        return maxScale;
    }
    // Linear: with scales 1.2 and 0.8 and a minScaleDistance of 2, d = 0.5 gives 1.2 - 0.4 x 0.25
    // = 1.1.
    return maxScale - (maxScale - minScale) * (d / minScaleDistance);
}

void UIProximityScale::Update() {
    engine::GameObject* target = targetObject.Get();
    const engine::GameObject* reference = proximityObject.Get();
    if (target == nullptr || reference == nullptr) {
        return;
    }
    const glm::vec3 a = target->transform().position();
    const glm::vec3 b = reference->transform().position();
    const float d = proximityAxis == ProximityAxis::X ? std::fabs(a.x - b.x) : std::fabs(a.y - b.y);
    target->transform().localScale = ScaleAt(d);
}
