// SplineFollower: moves its object along a SplineComputer at a speed in world units per second of game
// time, forward or backward, and comes to rest at either end of the path.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/spline/SplineComputer.h"

namespace engine {

class SplineFollower : public Component {
public:
    enum class Direction { Forward, Backward };

    // Where the follower stands on the path (before motionOffset). `percent` is the follower's own
    // state: writing it moves the follower on its next update.
    struct Result {
        double percent = 0.0;
        glm::vec3 position{0.0f};
        glm::vec3 forward{0.0f, 0.0f, 1.0f};
    };

    Ref<SplineComputer> spline;
    // Moves only while true and the component is enabled and active.
    bool follow = true;
    // World units per second along the path; a negative speed runs against `direction`.
    float followSpeed = 0.0f;
    Direction direction = Direction::Forward;
    // Turns the object (+z forward, +y up) to face along the path's forward, whichever way it moves.
    bool applyRotation = true;
    // Offset of the object from the path: x to the path's right, y along its up.
    glm::vec2 motionOffset{0.0f};
    Result result;

    // Jumps to a fraction of the path (clamped to [0, 1]) and places the object there at once, even
    // while disabled. Without a spline only the fraction is kept.
    void SetPercent(double percent);
    double GetPercent() const { return result.percent; }
    // True once the follower has reached the end it is heading for (1 forward, 0 backward).
    bool IsAtEnd() const;

    void Update() override;

private:
    // The spline to follow; one being destroyed counts as none.
    SplineComputer* Path() const;
    void ApplyPose(const SplineComputer& path);
};

}  // namespace engine
