// GameCamera: the scene's camera. After every frame's updates it blends its object towards the pose the
// CameraBehaviour wants and steers the field of view (wider with each clean pass, wide in the sprint,
// drifting out at the finish). It sets the far plane and shadows by quality tier, and it is where
// wall passes, crashes, holes and the win ask for phone vibration.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraBehaviour.h"
#include "game/platform/Quality.h"

class GameCamera : public engine::Component {
public:
    static inline GameCamera* Instance = nullptr;

    // The state machine whose pose this camera follows; set on the scene (else found on this object or
    // an ancestor).
    engine::Ref<CameraBehaviour> cameraBehaviour;
    // This component's own object: the one that moves.
    engine::Transform* CameraTransform = nullptr;
    // The scene's main camera: its field of view and far plane are set here.
    engine::Ref<engine::Camera> MainCamera;
    // The desired pose of the current frame; null when the camera holds still.
    engine::Ref<engine::GameObject> desiredTransform;
    float sprintNowspeed = 0.0f;
    // Field-of-view widening per unit of desPerfectNum, degrees.
    float fovSpeed = 1.6666666f;
    // Widening counter: raised by clean passes, reset at crashes, the sprint start, the finish, the menu.
    int32_t desPerfectNum = 0;
    float defFov = 60.0f;

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

    void UpdateCamera();
    // Moves the field of view towards fov at a rate of speed per second; within 0.1 degree it lands.
    void SetFov(float fov, float speed);
    void ResetFov();
    // Strong vibration for a wall passed, a crash or the win; ends a running pulse train.
    void StartPass();
    void VibrateSmall();
    // A train of num weak pulses 0.1 s apart, the first at once; run it with StartRoutine.
    engine::Routine ShakePhone(int num);

    // The far plane, the far marker (the main camera's first child) and real-time shadows of a tier,
    // then the tier's shadow distance.
    void ApplyQuality(Quality quality);

    // The main camera's field of view; 0 when there is no camera.
    float fieldOfView() const;

private:
    void SetFieldOfView(float fov);
    void BlendTowards(const engine::Transform& target, float factor);
};
