// Coin: a coin on the track. It is picked up when the runner's body touches it, or, in the sprint,
// after the last wall and in up-kind holes, when the runner comes within 2 units.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Coin : public engine::Component {
public:
    // The coin's looping turn: `target` spins once about its vertical axis every `duration` seconds.
    // Set on the template; each coin draws its own duration so coins do not turn in step.
    struct Tweener {
        engine::Ref<engine::GameObject> target;
        float duration = 1.0f;
    };

    // Closer than this (squared: 4) the runner collects by proximity.
    static constexpr float kReachSqr = 4.0f;

    Tweener tweener;

    void Start() override;
    void Update() override;
    // Collects the coin: vibration, sparkle, sound, the run's count and the HUD; then the coin hides.
    void Enter();
};
