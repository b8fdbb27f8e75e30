/*
 * Shared tools of the camera states: finding and creating anchor objects, reading a heading and
 * writing a pose. A state gathers its objects once while it is constructed, then hands PlacePose a
 * position and a look-at point each time its pose is asked for. Activate and Deactivate do nothing
 * here, so a state that binds nothing can leave them out.
 */
#include "game/camera/CameraState.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

void CameraState::Activate(Player* /*player*/) {}

void CameraState::Deactivate() {}

float CameraState::Yaw(const engine::Transform& transform) {
    const glm::vec3 f = transform.forward();
    if (std::abs(f.x) < 1e-6f && std::abs(f.z) < 1e-6f) {
        return 0.0f;  // looking straight up or down: no heading
    }
    // x goes first so that +z is 0, +x is 90 and -x is -90 degrees, the same sense in which
    // YawRotation turns. Slope cancels out, as it scales x and z alike.
    return glm::degrees(std::atan2(f.x, f.z));
}

glm::quat CameraState::YawRotation(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f));
}

void CameraState::ReportMissingRoot(std::string_view rootName) {
    engine::Log::Warning("camera anchor missing: {}; this camera view holds the camera still", rootName);
}

engine::GameObject* CameraState::FindAnchor(engine::GameObject* root, std::string_view rootName,
                                            std::string_view name) {
    // Silent, since a missing root has its own report.
    if (root == nullptr) {
        return nullptr;
    }
    engine::GameObject* anchor = root->FindChild(name);
    if (anchor == nullptr) {
        engine::Log::Warning("camera anchor missing: {}/{}; this camera view holds the camera still",
                             rootName, name);
    }
    return anchor;
}

engine::GameObject* CameraState::CreateUnder(engine::GameObject& root, const char* name) {
    engine::GameObject* object = root.scene().CreateObject(name);
    object->SetParent(&root, true);
    return object;
}

void CameraState::AimAtAnchors(engine::GameObject& offset, const engine::GameObject& pos,
                               const engine::GameObject& dir) {
    offset.transform().SetPosition(pos.transform().position());
    offset.transform().LookAt(dir.transform().position());
}

void CameraState::PlacePose(engine::GameObject& offset, engine::GameObject& pos, engine::GameObject& dir,
                            const glm::vec3& P, const glm::vec3& L) {
    pos.transform().SetPosition(P);
    dir.transform().SetPosition(L);
    // The position comes before LookAt, because the aim is taken from where the object stands.
    offset.transform().SetPosition(P);
    offset.transform().LookAt(L, glm::vec3(0.0f, 1.0f, 0.0f));
}
