// CameraState: one phase of the camera (menu, running, fall, sprint, finish). Each state turns its scene
// anchors, and the runner when it follows one, into the pose the game camera should take this frame.
#pragma once

#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class Player;

class CameraState {
public:
    CameraState() = default;
    virtual ~CameraState() = default;
    CameraState(const CameraState&) = delete;
    CameraState& operator=(const CameraState&) = delete;

    // The object whose world pose the camera should take; null when the camera should stay put.
    virtual engine::GameObject* GetDesiredCameraTransform() = 0;
    virtual void Activate(Player* player);
    virtual void Deactivate();

    // The runner's heading about the vertical axis, degrees, in the sense of a positive turn about +y
    // (+z towards +x). Read from the forward direction, so it holds for any heading and on slopes.
    static float Yaw(const engine::Transform& transform);
    static glm::quat YawRotation(float degrees);

protected:
    // Logs that a state's anchor root is not in the scene.
    static void ReportMissingRoot(std::string_view rootName);
    // A named anchor under the state's root; logs which one is missing.
    static engine::GameObject* FindAnchor(engine::GameObject* root, std::string_view rootName,
                                          std::string_view name);
    // A new empty object at the world origin, then put under the root keeping that world placement.
    static engine::GameObject* CreateUnder(engine::GameObject& root, const char* name);
    // The offset object at the position object, aimed at the direction object; the construction pose.
    static void AimAtAnchors(engine::GameObject& offset, const engine::GameObject& pos,
                             const engine::GameObject& dir);
    // The common finish of a desired pose: the position and direction objects at P and L, the offset
    // object at P looking at L with the world up.
    static void PlacePose(engine::GameObject& offset, engine::GameObject& pos, engine::GameObject& dir,
                          const glm::vec3& P, const glm::vec3& L);
};
