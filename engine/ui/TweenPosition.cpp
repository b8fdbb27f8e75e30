/*
 * Moves an object along a straight line by blending from and to. value and SetValue switch on the
 * same flag, so a position read by one can be written back by the other.
 */
#include "engine/ui/TweenPosition.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

glm::vec3 TweenPosition::value() const {
    return worldSpace ? transform().position() : transform().localPosition;
}

void TweenPosition::SetValue(const glm::vec3& position) {
    if (worldSpace) {
        transform().SetPosition(position);
    } else {
        transform().localPosition = position;
    }
}

void TweenPosition::OnUpdate(float factor, bool /*isFinished*/) {
    SetValue(from + (to - from) * factor);
}

TweenPosition* TweenPosition::Begin(GameObject& object, float seconds, const glm::vec3& position,
                                    bool worldSpace) {
    auto* tween = BeginOn<TweenPosition>(object, seconds);
    // Set before value(), which reads it: from and to must be in the same space.
    tween->worldSpace = worldSpace;
    tween->from = tween->value();
    tween->to = position;
    if (!(seconds > 0.0f)) {
        tween->Sample(1.0f, true);
        tween->SetEnabled(false);
    }
    return tween;
}

}  // namespace engine
