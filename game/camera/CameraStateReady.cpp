/*
 * Builds three helper objects once under the anchor root, then places them anew from the two
 * anchors' current positions on each request and returns the first.
 */
#include "game/camera/CameraStateReady.h"

namespace {
constexpr std::string_view kReadyRoot = "ReadyCamera";
}

CameraStateReady::CameraStateReady(engine::GameObject* root) {
    // Without a root all five references stay empty, and GetDesiredCameraTransform turns that into
    // a null pose.
    if (root == nullptr) {
        ReportMissingRoot(kReadyRoot);
        return;
    }
    posTs = FindAnchor(root, kReadyRoot, "ReadyPos");
    lookAtTs = FindAnchor(root, kReadyRoot, "ReadyDir");
    Offset3RD = CreateUnder(*root, "CameraOffsetReady");
    OffsetPos = CreateUnder(*root, "CameraPosReady");
    OffsetLookat = CreateUnder(*root, "CameraDirReady");
    AimAtAnchors(*Offset3RD, *OffsetPos, *OffsetLookat);
}

engine::GameObject* CameraStateReady::GetDesiredCameraTransform() {
    if (!posTs || !lookAtTs || !Offset3RD || !OffsetPos || !OffsetLookat) {
        return nullptr;
    }
    PlacePose(*Offset3RD, *OffsetPos, *OffsetLookat, posTs->transform().position(),
              lookAtTs->transform().position());
    return Offset3RD.Get();
}
