/*
 * The image's draw callback drives a small cycle, so a sweep advances only on frames that draw the
 * image. isRestart arms a sweep, OnImageRender runs it until the offset reaches kSweepEnd and then
 * sets isStop, and the delayed ReStart arms the next one.
 */
#include "game/flow/MyLight.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"

namespace {
constexpr float kSweepStart = 0.4f;
constexpr float kSweepEnd = 1.4f;
}  // namespace

void MyLight::Awake() {
    engine::UIWidget* image = gameObject().GetComponent<engine::UIWidget>();
    if (image == nullptr || !image->material) {
        engine::Log::Warning("MyLight on '{}': no image with a material of its own to shine over",
                             gameObject().name());
        return;
    }
    m_Image = image;
    mat = image->material;
    isStop = false;
    isRestart = true;
    // The image may outlive this component: the call checks that the shine is still there.
    image->onRender = [self = engine::Ref<MyLight>(this)](engine::Material& material) {
        if (MyLight* light = self.Get()) {
            light->OnImageRender(material);
        }
    };
}

void MyLight::OnDestroy() {
    if (engine::UIWidget* image = m_Image.Get()) {
        image->onRender = nullptr;
    }
}

// At speed 1 the offset climbs from 0.4 to 1.4 in one second; at speed 2 it takes half a second.
void MyLight::OnImageRender(engine::Material& imageMaterial) {
    if (isStop) {
        return;
    }
    if (isRestart) {
        time = kSweepStart;
        isRestart = false;
        imageMaterial.SetFloat("_TurnOn", 1.0f);
    }
    time += engine::Time::deltaTime() * speed;
    if (time < kSweepEnd) {
        imageMaterial.SetFloat("_uvaddspeed", time);
        return;
    }
    // Set before the delay starts, so draws during the pause return early and each sweep schedules
    // just one ReStart.
    isStop = true;
    imageMaterial.SetFloat("_TurnOn", 0.0f);
    Invoke("ReStart", stopTime, [this] { ReStart(); });
}

void MyLight::ReStart() {
    isStop = false;
    isRestart = true;
}
