// Road: the component on every track part and on the start and finish pieces. The builder moves its
// cursor to `end` and adds `point` to the runner's curve; coins go on one of `goldPoint`.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Road : public engine::Component {
public:
    // Curve points along the part, in running order. On the finish piece entry 0 is the card marker.
    std::vector<engine::Ref<engine::GameObject>> point;
    // Exit marker: where the next piece starts.
    engine::Ref<engine::GameObject> end;
    std::vector<engine::Ref<engine::GameObject>> goldPoint;
};
