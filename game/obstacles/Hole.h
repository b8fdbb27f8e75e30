// Hole: the shaped-hole wall of a bridge part, over a narrow walkway. It watches the runner's passage
// between its markers; the pools reset it each time the bridge is handed out again.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Hole : public engine::Component {
public:
    engine::Ref<engine::GameObject> start;
    engine::Ref<engine::GameObject> end;
    bool isUp = false;  // the runner jumps through an "up" hole
    bool isStart = false;
    bool isEnd = false;
    float startTime = 0.0f;
    int holeNum = -1;  // element id of the bridge part that holds this hole
    bool isFail = false;
    float fTime = 0.0f;
    // The pose ratios the hole wall admits, and the width of the walkway under it (template data).
    float ratioMin = 0.0f;
    float ratioMax = 0.0f;
    float walkwayWidth = 0.0f;

    // The creation step: holeNum from the bridge part's instance name.
    void Awake() override;
    void ResetHole();
};
