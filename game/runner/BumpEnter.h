// BumpEnter: the handler of the runner's crash volume (the model's pose box). Slope volumes change the
// runner's speed, a still-held wall piece crashes it and knocks the piece loose, a coin is picked up.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Player;

class BumpEnter : public engine::Component {
public:
    engine::Ref<Player> player;
    // Direction of the last bump given to a wall piece (unit length).
    glm::vec3 dir{0.0f, 0.0f, 1.0f};

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void StartCrash(int doorNum);

private:
    // The runner, taken again from the game manager when it was not there yet.
    Player* Runner();
};
