/*
 * Blends an object's local scale component by component, with Begin taking the current scale as
 * the start.
 */
#include "engine/ui/TweenScale.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

glm::vec3 TweenScale::value() const {
    return transform().localScale;
}

void TweenScale::SetValue(const glm::vec3& scale) {
    transform().localScale = scale;
}

void TweenScale::OnUpdate(float factor, bool /*isFinished*/) {
    SetValue(from + (to - from) * factor);
}

TweenScale* TweenScale::Begin(GameObject& object, float seconds, const glm::vec3& scale) {
    auto* tween = BeginOn<TweenScale>(object, seconds);
    tween->from = tween->value();
    tween->to = scale;
    // A NaN duration also lands here, since NaN > 0 is false; the tween is returned disabled.
    if (!(seconds > 0.0f)) {
        tween->Sample(1.0f, true);
        tween->SetEnabled(false);
    }
    return tween;
}

}  // namespace engine
