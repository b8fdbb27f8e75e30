// CameraStateReady: the menu view, a fixed point of the scene looking at the runner's start; the runner
// itself plays no part.
#pragma once

#include "engine/core/Ref.h"
#include "game/camera/CameraState.h"

class CameraStateReady final : public CameraState {
public:
    // root: the "ReadyCamera" anchor root (null when the scene lacks it).
    explicit CameraStateReady(engine::GameObject* root);

    engine::GameObject* GetDesiredCameraTransform() override;

    engine::Ref<engine::GameObject> posTs;         // "ReadyPos"
    engine::Ref<engine::GameObject> lookAtTs;      // "ReadyDir"
    engine::Ref<engine::GameObject> Offset3RD;     // "CameraOffsetReady"
    engine::Ref<engine::GameObject> OffsetPos;     // "CameraPosReady"
    engine::Ref<engine::GameObject> OffsetLookat;  // "CameraDirReady"
};
