// CameraStateFail: the fall view. It wants no pose, so the camera stays exactly where the fall found it.
#pragma once

#include "game/camera/CameraState.h"

class CameraStateFail final : public CameraState {
public:
    engine::GameObject* GetDesiredCameraTransform() override;
};
