// Card: the card marker over the finish piece. Once the last wall is passed it bursts when the runner
// comes near; the card itself is granted with the level's result. In namespace runner because the
// global name belongs to the Card table's record.
#pragma once

#include "engine/core/Component.h"

namespace runner {

class Card : public engine::Component {
public:
    // Closer than this (squared: 16) after the last wall, the card bursts.
    static constexpr float kReachSqr = 16.0f;

    void Update() override;
};

}  // namespace runner
