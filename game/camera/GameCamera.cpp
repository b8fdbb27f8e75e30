/*
 * Moves the camera object and its lens after the frame's updates, towards a target object that
 * CameraBehaviour supplies. Awake has to run first, because it finds the transform, the behaviour
 * and the lens that the rest works on. UpdateCamera then picks one mode from the behaviour's
 * flags, tested in a fixed order, so an earlier flag hides the later ones. Blend factors are a
 * rate times the frame time, capped at 1, so a long frame lands on the target instead of passing
 * it.
 */
#include "game/camera/GameCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSettings.h"
#include "game/flow/GameManager.h"
#include "game/platform/Platform.h"
#include "game/platform/QualityManager.h"
#include "game/progress/LocalDataManager.h"
#include "game/runner/Player.h"

namespace {

float Clamp01(float t) {
    return std::clamp(t, 0.0f, 1.0f);
}

// Component-wise blend, normalised; the target is taken on the near hemisphere so the blend never
// passes through a zero quaternion.
glm::quat Nlerp(const glm::quat& from, glm::quat to, float t) {
    if (glm::dot(from, to) < 0.0f) {
        to = -to;
    }
    const glm::quat q = from * (1.0f - t) + to * t;
    const float len = glm::length(q);
    // A blend of almost no length cannot be normalised, so the target rotation is used as it is.
    return len > 1e-6f ? q / len : to;
}

bool Vibrating() {
    return LocalDataManager::GetLocalData(LocalDataType::Vibrating, true);
}

}  // namespace

void GameCamera::Awake() {
    Instance = this;
    CameraTransform = &transform();
    if (!cameraBehaviour) {
        cameraBehaviour = gameObject().GetComponentInParent<CameraBehaviour>();
    }
    // A camera on this object wins over the main camera.
    engine::Camera* camera = GetComponent<engine::Camera>();
    if (camera == nullptr) {
        camera = engine::Camera::main();
    }
    MainCamera = camera;
    if (camera == nullptr) {
        engine::Log::Warning("GameCamera: no camera on '{}' and no main camera; the view keeps its lens",
                             gameObject().name());
    }
    if (!cameraBehaviour) {
        engine::Log::Warning("GameCamera: no CameraBehaviour linked to '{}'; the camera stays where it is",
                             gameObject().name());
    }
    ApplyQuality(QualityManager::CurrentQuality());
}

void GameCamera::OnDestroy() {
    // Another GameCamera may have taken over Instance by now; its pointer must survive this one's
    // end.
    if (Instance == this) {
        Instance = nullptr;
    }
}

void GameCamera::ApplyQuality(Quality quality) {
    // These starting values are the High tier's; the other tiers replace them. The marker sits 2
    // or 3 units inside the far plane in each tier, so that it is not clipped.
    float farPlane = 110.0f;
    float marker = 107.0f;
    switch (quality) {
        case Quality::Worst:
            engine::RenderSettings::shadows = false;
            farPlane = 60.0f;
            marker = 57.0f;
            break;
        case Quality::Low:
        case Quality::Medium:
            engine::RenderSettings::shadows = false;
            farPlane = 102.0f;
            marker = 100.0f;
            break;
        case Quality::High:
            // The top tier keeps real-time shadows, which the renderer leaves off until asked.
            engine::RenderSettings::shadows = true;
            break;
    }
    if (engine::Camera* camera = MainCamera.Get()) {
        camera->farClipPlane = farPlane;
        if (engine::GameObject* far = camera->gameObject().GetChild(0)) {
            far->transform().localPosition = glm::vec3(0.0f, 0.0f, marker);
        }
    }
    QualityManager::SetShadowDistance();
}

void GameCamera::LateUpdate() {
    UpdateCamera();
}

float GameCamera::fieldOfView() const {
    const engine::Camera* camera = MainCamera.Get();
    return camera != nullptr ? camera->fieldOfView : 0.0f;
}

void GameCamera::SetFieldOfView(float fov) {
    if (engine::Camera* camera = MainCamera.Get()) {
        camera->fieldOfView = fov;
    }
}

void GameCamera::BlendTowards(const engine::Transform& target, float factor) {
    const float t = Clamp01(factor);
    engine::Transform& self = *CameraTransform;
    self.SetPosition(glm::mix(self.position(), target.position(), t));
    self.SetRotation(Nlerp(self.rotation(), target.rotation(), t));
}

void GameCamera::UpdateCamera() {
    CameraBehaviour* behaviour = cameraBehaviour.Get();
    engine::GameObject* desired = behaviour != nullptr ? behaviour->GetDesiredCameraTransform() : nullptr;
    // Stored before the null test, so a frame without a pose also clears the previous one.
    desiredTransform = desired;
    if (desired == nullptr || CameraTransform == nullptr) {
        return;  // the fall view, or no view at all: the camera holds
    }
    const engine::Transform& target = desired->transform();
    const float dt = engine::Time::deltaTime();

    // The finish outranks the other modes: a slow blend at rate 1, the lens drifting to 80, and
    // the runner's endY climbing 20 per second until it reaches 40.
    if (behaviour->isEnd) {
        SetFieldOfView(glm::mix(fieldOfView(), 80.0f, Clamp01(dt)));
        BlendTowards(target, dt);
        Player* runner = GameManager::Instance != nullptr ? GameManager::Instance->player.Get() : nullptr;
        if (runner != nullptr && runner->endY < 40.0f) {
            runner->endY += 20.0f * dt;
        }
    } else if (behaviour->isForceChange) {
        // Cleared on use, so the jump lasts one frame and the next frame blends again. The field
        // of view is left alone.
        behaviour->isForceChange = false;
        CameraTransform->SetPosition(target.position());
        CameraTransform->SetRotation(target.rotation());
    } else if (behaviour->isSlowChange) {
        // Stopping the run blends faster and also brings the lens back to 60; a plain slow change
        // leaves the lens as it was.
        if (behaviour->isStopRun) {
            BlendTowards(target, 7.0f * dt);
            SetFov(60.0f, 8.0f);
        } else {
            BlendTowards(target, 5.0f * dt);
        }
    } else if (behaviour->isSprint) {
        // The sprint has three phases. Up to 0.1 s the camera stands still while the lens widens
        // towards 85; up to 0.2 s the follow speed is chosen, 4 on a descent and 10 elsewhere;
        // after that the speed is kept and the lens settles towards 80.
        behaviour->SprintTime += dt;
        if (behaviour->SprintTime < 0.1f) {
            sprintNowspeed = 0.0f;
            SetFieldOfView(glm::mix(fieldOfView(), 85.0f, Clamp01(10.0f * dt)));
        } else if (behaviour->SprintTime < 0.2f) {
            const Player* runner =
                GameManager::Instance != nullptr ? GameManager::Instance->player.Get() : nullptr;
            sprintNowspeed = (runner != nullptr && runner->isInDownRoad) ? 4.0f : 10.0f;
        } else {
            SetFieldOfView(glm::mix(fieldOfView(), 80.0f, Clamp01(10.0f * dt)));
        }
        BlendTowards(target, sprintNowspeed * dt);
    } else {
        BlendTowards(target, 4.0f * dt);
        // A counter of 6 gives 60 + 6 * 1.67, about 70 degrees; from about 15 on the ceiling of 85
        // holds.
        defFov = std::clamp(60.0f + fovSpeed * static_cast<float>(desPerfectNum), 0.0f, 85.0f);
        SetFov(defFov, 10.0f);
    }
}

void GameCamera::SetFov(float fov, float speed) {
    const float current = fieldOfView();
    // Each step covers only a share of the gap (with speed 10 and a 0.02 s frame, a gap of 10
    // shrinks to 8), so it would never quite close without the final snap.
    if (std::abs(current - fov) > 0.1f) {
        SetFieldOfView(glm::mix(current, fov, Clamp01(engine::Time::deltaTime() * speed)));
    } else {
        SetFieldOfView(fov);
    }
}

void GameCamera::ResetFov() {
    // The counter must go too: the normal running mode derives defFov from it each frame and would
    // widen the lens again.
    desPerfectNum = 0;
    defFov = 60.0f;
    SetFieldOfView(60.0f);
}

void GameCamera::StartPass() {
    // Runs even when vibration is switched off.
    StopAllRoutines();
    if (Vibrating()) {
        Platform::VibrateBig();
    }
}

void GameCamera::VibrateSmall() {
    if (Vibrating()) {
        Platform::VibrateSmall();
    }
}

engine::Routine GameCamera::ShakePhone(int num) {
    for (int i = 0; i < num; ++i) {
        // The setting is read again for each pulse, so switching vibration off silences the rest
        // of the train.
        VibrateSmall();
        co_await engine::Seconds{0.1f};
    }
}
