/*
 * Builds the running view by turning the anchor root to the runner's heading and adding the
 * anchors' positions to the runner's. The constructor gathers the objects, Activate binds the
 * runner, and without any one of them the pose is null.
 */
#include "game/camera/CameraState3RD.h"

#include "game/data/HelpUtil.h"
#include "game/runner/Player.h"

namespace {
constexpr std::string_view k3rdRoot = "3RDCamera";
}

CameraState3RD::CameraState3RD(engine::GameObject* root) {
    if (root == nullptr) {
        ReportMissingRoot(k3rdRoot);
        return;
    }
    RootTs = root;
    posTs = FindAnchor(root, k3rdRoot, "3RDPos");
    lookAtTs = FindAnchor(root, k3rdRoot, "3RDDir");
    posTs1 = FindAnchor(root, k3rdRoot, "3RDPos1");
    lookAtTs1 = FindAnchor(root, k3rdRoot, "3RDDir1");
    Offset3RD = CreateUnder(*root, "CameraOffset3rd");
    OffsetPos = CreateUnder(*root, "CameraPos3rd");
    OffsetLookat = CreateUnder(*root, "CameraDir3rd");
    AimAtAnchors(*Offset3RD, *OffsetPos, *OffsetLookat);
}

void CameraState3RD::Activate(Player* player) {
    m_player = player;
    playerTs = player != nullptr ? &player->gameObject() : nullptr;
}

void CameraState3RD::Deactivate() {
    m_player.Reset();
    playerTs.Reset();
}

engine::GameObject* CameraState3RD::GetDesiredCameraTransform() {
    Player* player = m_player.Get();
    engine::GameObject* runner = playerTs.Get();
    if (player == nullptr || runner == nullptr || !RootTs || !posTs || !lookAtTs || !posTs1 || !lookAtTs1 ||
        !Offset3RD || !OffsetPos || !OffsetLookat) {
        return nullptr;
    }
    const engine::Transform& runnerTs = runner->transform();
    // Must come before the anchors are read, as they turn with the root. With the root at the
    // origin and an anchor at (0, 3, -5), a heading of 90 degrees gives the offset (-5, 3, 0),
    // still behind the runner.
    RootTs->transform().SetRotation(YawRotation(Yaw(runnerTs)));
    const engine::GameObject& A = player->runDone ? *posTs1 : *posTs;
    const engine::GameObject& B = player->runDone ? *lookAtTs1 : *lookAtTs;
    // The anchor's world position serves as the offset, so any shift of the root from the world
    // origin adds to it.
    glm::vec3 P = runnerTs.position() + A.transform().position();
    const glm::vec3 L = runnerTs.position() + B.transform().position();
    // Only P is raised; L stays, so the view also tilts further down.
    if (player->isInDownRoad) {
        P += glm::vec3(0.0f, 1.0f, 0.0f) * HelpUtil::downCamHight;
    }
    PlacePose(*Offset3RD, *OffsetPos, *OffsetLookat, P, L);
    return Offset3RD.Get();
}
