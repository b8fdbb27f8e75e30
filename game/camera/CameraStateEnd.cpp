/*
 * Places the finish view beside the runner and then swings it round the look-at point. The runner
 * is bound by Activate and dropped by Deactivate; missing anchors give no pose, while a missing
 * runner leaves the last one standing.
 */
#include "game/camera/CameraStateEnd.h"

#include "game/runner/Player.h"

namespace {
constexpr std::string_view kEndRoot = "EndCamera";
}

CameraStateEnd::CameraStateEnd(engine::GameObject* root) {
    if (root == nullptr) {
        ReportMissingRoot(kEndRoot);
        return;
    }
    posTs = FindAnchor(root, kEndRoot, "Pos");
    lookAtTs = FindAnchor(root, kEndRoot, "Dir");
    OffsetSprint = CreateUnder(*root, "CameraOffsetEnd");
    OffsetPos = CreateUnder(*root, "CameraPosEnd");
    OffsetLookat = CreateUnder(*root, "CameraDirEnd");
    AimAtAnchors(*OffsetSprint, *OffsetPos, *OffsetLookat);
}

void CameraStateEnd::Activate(Player* player) {
    m_player = player;
    playerTs = player != nullptr ? &player->gameObject() : nullptr;
}

void CameraStateEnd::Deactivate() {
    m_player.Reset();
    playerTs.Reset();
}

engine::GameObject* CameraStateEnd::GetDesiredCameraTransform() {
    if (!posTs || !lookAtTs || !OffsetSprint || !OffsetPos || !OffsetLookat) {
        return nullptr;
    }
    Player* player = m_player.Get();
    engine::GameObject* runner = playerTs.Get();
    if (player == nullptr || runner == nullptr) {
        return OffsetSprint.Get();  // no runner to circle: the last pose stands
    }
    const engine::Transform& runnerTs = runner->transform();
    const glm::vec3 P = runnerTs.position() + posTs->transform().position();
    const glm::vec3 L = runnerTs.position() + lookAtTs->transform().position();
    // Rewrites the unswung pose on each call, so the turn below is absolute and does not pile up
    // from frame to frame.
    PlacePose(*OffsetSprint, *OffsetPos, *OffsetLookat, P, L);
    // Swing the pose round L: position and rotation turn together.
    engine::Transform& offset = OffsetSprint->transform();
    // A heading of 90 degrees with endY at 30 turns the pose by 60.
    const glm::quat turn =
        glm::angleAxis(glm::radians(Yaw(runnerTs) - player->endY), OffsetLookat->transform().up());
    // Turning the arm from L keeps its length: with L at (0, 1, 0) and the axis straight up, a
    // turn of 90 degrees takes (0, 1, -5) to (-5, 1, 0).
    offset.SetPosition(L + turn * (offset.position() - L));
    offset.SetRotation(glm::normalize(turn * offset.rotation()));
    return OffsetSprint.Get();
}
