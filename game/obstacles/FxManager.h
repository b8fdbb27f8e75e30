// FxManager: the visual effects of a run; some follow the runner and are re-parented when it changes.
#pragma once

#include "engine/core/Component.h"

class FxManager : public engine::Component {
public:
    bool initialised = false;
    bool fxOnPlayer = false;
    int resetCount = 0;

    void Init() { initialised = true; }
    void ResetFx() { ++resetCount; }
    // Attaches (true) or detaches (false) the runner-bound effects.
    void SetFxParent(bool attach) { fxOnPlayer = attach; }
};
