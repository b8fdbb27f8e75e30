// A scene ticked in frames of an exact binary fraction of a second, so tween factors compare exactly.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace tweentest {

constexpr float kFrame = 0.125f;

struct TweenWorld {
    engine::Scene scene;
    TweenWorld() { engine::Time::Reset(); }
    ~TweenWorld() { engine::Time::Reset(); }
    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) {
            scene.Tick(dt);
        }
    }
};

}  // namespace tweentest
