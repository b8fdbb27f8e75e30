// CameraStateSprint: the sprint view, lower and closer behind the runner, turned with its heading; on a
// descent it sits higher.
#pragma once

#include "engine/core/Ref.h"
#include "game/camera/CameraState.h"

class CameraStateSprint final : public CameraState {
public:
    // root: the "RunCamera" anchor root (null when the scene lacks it).
    explicit CameraStateSprint(engine::GameObject* root);

    engine::GameObject* GetDesiredCameraTransform() override;
    void Activate(Player* player) override;
    void Deactivate() override;

    engine::Ref<engine::GameObject> posTs;         // "Pos"
    engine::Ref<engine::GameObject> lookAtTs;      // "Dir"
    engine::Ref<engine::GameObject> playerTs;      // the runner's object
    engine::Ref<engine::GameObject> OffsetSprint;  // "CameraOffsetSprint": the pose handed to the camera
    engine::Ref<engine::GameObject> OffsetPos;     // "CameraPosSprint"
    engine::Ref<engine::GameObject> OffsetLookat;  // "CameraDirSprint"
    engine::Ref<engine::GameObject> RootTs;        // "RunCamera"
};
