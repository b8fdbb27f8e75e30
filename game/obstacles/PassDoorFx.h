// PassDoorFx: a wall's pass effect. It lives in the wall's pool, swells briefly when shown and hands
// itself back to that pool when done.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class PassDoorFx : public engine::Component {
public:
    static constexpr float kGrowSeconds = 0.2f;
    static constexpr float kHoldSeconds = 0.5f;

    // The wall element id of its pool, set by the pool when it makes the effect.
    int id = 0;
    // The working scale of the show routine.
    glm::vec3 scale{1.0f};

    // Activates the effect and starts its routine: grow from 1.1 by 1 per second for 0.2 s, hold
    // 0.5 s, then deactivate and return to the pool.
    void Show();

private:
    engine::Routine Play();
    void ReturnToPool();
};
