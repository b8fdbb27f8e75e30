// CameraState3RD: the running view, behind and above the runner, turned with the runner's heading. After
// a sprint has ended in this run it uses the alternate anchors; on a descent it sits higher.
#pragma once

#include "engine/core/Ref.h"
#include "game/camera/CameraState.h"

class CameraState3RD final : public CameraState {
public:
    // root: the "3RDCamera" anchor root (null when the scene lacks it).
    explicit CameraState3RD(engine::GameObject* root);

    engine::GameObject* GetDesiredCameraTransform() override;
    void Activate(Player* player) override;
    void Deactivate() override;

    engine::Ref<engine::GameObject> posTs;      // "3RDPos"
    engine::Ref<engine::GameObject> lookAtTs;   // "3RDDir"
    engine::Ref<engine::GameObject> posTs1;     // "3RDPos1"
    engine::Ref<engine::GameObject> lookAtTs1;  // "3RDDir1"
    engine::Ref<engine::GameObject> playerTs;
    engine::Ref<engine::GameObject> Offset3RD;     // "CameraOffset3rd": the pose handed to the camera
    engine::Ref<engine::GameObject> OffsetPos;     // "CameraPos3rd"
    engine::Ref<engine::GameObject> OffsetLookat;  // "CameraDir3rd"
    engine::Ref<engine::GameObject> RootTs;        // "3RDCamera"
    engine::Ref<Player> m_player;
};
