// CacheManager: the pools of reusable track parts, walls, coins and effects, keyed by element id.
#pragma once

#include "engine/core/Component.h"

class CacheManager : public engine::Component {
public:
    bool initialised = false;
    void Init() { initialised = true; }
};
