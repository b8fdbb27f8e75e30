// CameraStateEnd: the finish view. Its anchors are offsets in the runner's frame; the pose is swung round
// the look-at point by the runner's heading less its orbit angle endY, so as endY grows the camera
// circles the runner.
#pragma once

#include "engine/core/Ref.h"
#include "game/camera/CameraState.h"

class CameraStateEnd final : public CameraState {
public:
    // root: the "EndCamera" anchor root (null when the scene lacks it).
    explicit CameraStateEnd(engine::GameObject* root);

    engine::GameObject* GetDesiredCameraTransform() override;
    void Activate(Player* player) override;
    void Deactivate() override;

    engine::Ref<engine::GameObject> posTs;         // "Pos"
    engine::Ref<engine::GameObject> lookAtTs;      // "Dir"
    engine::Ref<engine::GameObject> playerTs;      // the runner's object
    engine::Ref<engine::GameObject> OffsetSprint;  // "CameraOffsetEnd": the pose handed to the camera
    engine::Ref<engine::GameObject> OffsetPos;     // "CameraPosEnd"
    engine::Ref<engine::GameObject> OffsetLookat;  // "CameraDirEnd"
    engine::Ref<Player> m_player;
};
