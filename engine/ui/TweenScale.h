// TweenScale: scales its object between two local scales.
#pragma once

#include <glm/glm.hpp>

#include "engine/ui/UITweener.h"

namespace engine {

class TweenScale : public UITweener {
public:
    glm::vec3 from{1.0f};
    glm::vec3 to{1.0f};

    glm::vec3 value() const;
    void SetValue(const glm::vec3& scale);
    void SetStartToCurrentValue() { from = value(); }
    void SetEndToCurrentValue() { to = value(); }

    // Scales the object from its scale now to a scale over the seconds (at once for 0 or less).
    static TweenScale* Begin(GameObject& object, float seconds, const glm::vec3& scale);

protected:
    void OnUpdate(float factor, bool isFinished) override;
};

}  // namespace engine
