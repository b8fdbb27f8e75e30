// MyLight: a shine that sweeps over a UI image: one second of sweep, then a pause, again and again.
// On creation it registers with the image on its object (any engine::UIWidget) to be called each time
// the image is drawn, with the image's material; each call moves the sweep on by the frame's time.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/UIWidget.h"

namespace engine {
class Material;
}  // namespace engine

class MyLight : public engine::Component {
public:
    std::shared_ptr<engine::Material> mat;
    float time = 0.0f;
    float speed = 1.0f;
    float stopTime = 1.0f;
    bool isStop = false;
    bool isRestart = false;

    // Registers with the image's per-render call and takes the image's material as `mat`. An object
    // without an image, or an image without a material of its own, leaves the shine off (logged).
    void Awake() override;
    void OnDestroy() override;
    // The image's per-render call: one step of the sweep, by the frame's time.
    void OnImageRender(engine::Material& imageMaterial);
    void ReStart();

private:
    engine::Ref<engine::UIWidget> m_Image;
};
