// MyLight: a shine that sweeps over a UI image: one second of sweep, then a pause, again and again.
#pragma once

#include <memory>

#include "engine/core/Component.h"

namespace engine {
class Material;
}

class MyLight : public engine::Component {
public:
    std::shared_ptr<engine::Material> mat;
    float time = 0.0f;
    float speed = 1.0f;
    float stopTime = 1.0f;
    bool isStop = false;
    bool isRestart = false;

    // The image hands over its material when it is created; it then calls OnImageRender each time it
    // is drawn, with the frame time.
    void Attach(std::shared_ptr<engine::Material> imageMaterial);
    void OnImageRender(float frameTime);
    void ReStart();
};
