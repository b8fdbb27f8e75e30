// TweenRotation: turns its object between two local Euler angles (degrees). The angles are blended
// one by one, so from 0 to 360 is a whole turn rather than no turn.
#pragma once

#include <glm/glm.hpp>

#include "engine/ui/UITweener.h"

namespace engine {

class TweenRotation : public UITweener {
public:
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};

    // The object's local Euler angles now (degrees).
    glm::vec3 value() const;
    void SetValue(const glm::vec3& degrees);
    void SetStartToCurrentValue() { from = value(); }
    void SetEndToCurrentValue() { to = value(); }

    // Turns the object from its angles now to these over the seconds (at once for 0 or less).
    static TweenRotation* Begin(GameObject& object, float seconds, const glm::vec3& degrees);

protected:
    void OnUpdate(float factor, bool isFinished) override;
};

}  // namespace engine
