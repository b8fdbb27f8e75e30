/*
 * Blends three Euler angles in degrees and writes them as the object's local rotation; Begin
 * starts from angles recovered from the stored quaternion.
 */
#include "engine/ui/TweenRotation.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

glm::vec3 TweenRotation::value() const {
    // One rotation has several Euler triples, so this can differ from the degrees last given to
    // SetValue.
    return glm::degrees(glm::eulerAngles(transform().localRotation));
}

void TweenRotation::SetValue(const glm::vec3& degrees) {
    transform().SetLocalEulerAngles(degrees);
}

void TweenRotation::OnUpdate(float factor, bool /*isFinished*/) {
    SetValue(from + (to - from) * factor);
}

TweenRotation* TweenRotation::Begin(GameObject& object, float seconds, const glm::vec3& degrees) {
    auto* tween = BeginOn<TweenRotation>(object, seconds);
    tween->from = tween->value();
    tween->to = degrees;
    if (!(seconds > 0.0f)) {
        tween->Sample(1.0f, true);
        tween->SetEnabled(false);
    }
    return tween;
}

}  // namespace engine
