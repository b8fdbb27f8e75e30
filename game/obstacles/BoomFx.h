// BoomFx: the burst shown where the runner breaks a wall or takes a card; it faces the way the runner
// runs and hides itself a second later.
#pragma once

#include "engine/core/Component.h"

class BoomFx : public engine::Component {
public:
    static constexpr float kShowSeconds = 1.0f;

    // Shows the burst with the runner's rotation and schedules "Hide". A pending hide is not
    // cancelled, so a burst reused within the second vanishes when the earlier hide comes due.
    void Show();
    void Hide();
};
