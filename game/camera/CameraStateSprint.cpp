/*
 * Computes a pose behind the active runner from two anchors under a root that is turned to the
 * runner's heading. The constructor builds the helper objects, Activate supplies the runner, and
 * until then, or after Deactivate, every request gives null.
 */
#include "game/camera/CameraStateSprint.h"

#include "game/data/HelpUtil.h"
#include "game/flow/GameManager.h"
#include "game/runner/Player.h"

namespace {
constexpr std::string_view kRunRoot = "RunCamera";
}

CameraStateSprint::CameraStateSprint(engine::GameObject* root) {
    if (root == nullptr) {
        ReportMissingRoot(kRunRoot);
        return;
    }
    RootTs = root;
    posTs = FindAnchor(root, kRunRoot, "Pos");
    lookAtTs = FindAnchor(root, kRunRoot, "Dir");
    OffsetSprint = CreateUnder(*root, "CameraOffsetSprint");
    OffsetPos = CreateUnder(*root, "CameraPosSprint");
    OffsetLookat = CreateUnder(*root, "CameraDirSprint");
    AimAtAnchors(*OffsetSprint, *OffsetPos, *OffsetLookat);
}

void CameraStateSprint::Activate(Player* player) {
    playerTs = player != nullptr ? &player->gameObject() : nullptr;
}

void CameraStateSprint::Deactivate() {
    playerTs.Reset();
}

engine::GameObject* CameraStateSprint::GetDesiredCameraTransform() {
    engine::GameObject* runner = playerTs.Get();
    if (runner == nullptr || !RootTs || !posTs || !lookAtTs || !OffsetSprint || !OffsetPos || !OffsetLookat) {
        return nullptr;
    }
    const engine::Transform& runnerTs = runner->transform();
    // The root turns before the anchors are read, so that their positions, used below as offsets
    // from the runner, already follow its heading.
    RootTs->transform().SetRotation(YawRotation(Yaw(runnerTs)));
    glm::vec3 P = runnerTs.position() + posTs->transform().position();
    const glm::vec3 L = runnerTs.position() + lookAtTs->transform().position();
    // The descent flag is the game's runner's, which is the one this view follows.
    const Player* current = GameManager::Instance != nullptr ? GameManager::Instance->player.Get() : nullptr;
    if (current != nullptr && current->isInDownRoad) {
        // Only the camera point is raised; the look-at point stays, so the view angle changes
        // along with the height.
        P += glm::vec3(0.0f, 1.0f, 0.0f) * HelpUtil::downCamHight;
    }
    PlacePose(*OffsetSprint, *OffsetPos, *OffsetLookat, P, L);
    return OffsetSprint.Get();
}
