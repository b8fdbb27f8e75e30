// TweenPosition: moves its object between two positions, local to the parent unless worldSpace.
#pragma once

#include <glm/glm.hpp>

#include "engine/ui/UITweener.h"

namespace engine {

class TweenPosition : public UITweener {
public:
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    bool worldSpace = false;

    glm::vec3 value() const;
    void SetValue(const glm::vec3& position);
    void SetStartToCurrentValue() { from = value(); }
    void SetEndToCurrentValue() { to = value(); }

    // Moves the object from where it is to a position over the seconds (at once for 0 or less).
    static TweenPosition* Begin(GameObject& object, float seconds, const glm::vec3& position,
                                bool worldSpace = false);

protected:
    void OnUpdate(float factor, bool isFinished) override;
};

}  // namespace engine
