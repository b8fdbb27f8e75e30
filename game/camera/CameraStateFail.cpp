/*
 * Answers every pose request with null, on which GameCamera::UpdateCamera returns early.
 */
#include "game/camera/CameraStateFail.h"

engine::GameObject* CameraStateFail::GetDesiredCameraTransform() {
    return nullptr;
}
