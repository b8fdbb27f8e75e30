// Corner: the markers of a corner part. The runner is between them while `isStart` is set; the flag
// belongs to the pooled part and survives its reuse.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Corner : public engine::Component {
public:
    engine::Ref<engine::GameObject> start;
    engine::Ref<engine::GameObject> end;
    bool isStart = false;

    // Tells the runner once when it passes the start marker and once when it then passes the end.
    void Update() override;
};
