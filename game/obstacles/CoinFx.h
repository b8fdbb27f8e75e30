// CoinFx: the sparkle where a coin is taken; it hides itself a second later.
#pragma once

#include "engine/core/Component.h"

class CoinFx : public engine::Component {
public:
    static constexpr float kShowSeconds = 1.0f;

    // Shows the sparkle and schedules "Hide"; as with the burst, a pending hide is never cancelled.
    void Show();
    void Hide();
};
