/*
 * Drives the sweep from the image's draw calls: OnImageRender moves time from 0.4 to 1.4, then
 * switches the shine off and schedules ReStart, which arms the next sweep.
 */
#include "game/flow/MyLight.h"

#include "engine/render/Material.h"

namespace {
constexpr float kSweepStart = 0.4f;
constexpr float kSweepEnd = 1.4f;
}  // namespace

void MyLight::Attach(std::shared_ptr<engine::Material> imageMaterial) {
    mat = std::move(imageMaterial);
    isStop = false;
    isRestart = true;
}

void MyLight::OnImageRender(float frameTime) {
    if (isStop || !mat) {
        return;
    }
    if (isRestart) {
        time = kSweepStart;
        isRestart = false;
        mat->SetFloat("_TurnOn", 1.0f);
    }
    // At speed 1 the range of 1.0 takes one second, at speed 2 half a second.
    time += frameTime * speed;
    if (time < kSweepEnd) {
        mat->SetFloat("_uvaddspeed", time);
        return;
    }
    isStop = true;
    mat->SetFloat("_TurnOn", 0.0f);
    Invoke("ReStart", stopTime, [this] { ReStart(); });
}

void MyLight::ReStart() {
    isStop = false;
    isRestart = true;
}
