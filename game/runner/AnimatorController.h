// AnimatorController: the runner model's pose and animation. Turns horizontal drags into the pose ratio
// that sizes the silhouette box and drives the pose blend, plays idle, hit and variant animations, and
// switches the model into a ragdoll at a fall and back on a retry.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Animator;
class GameObject;
class Rigidbody;
}  // namespace engine

class Player;
class Hole;

class AnimatorController : public engine::Component {
public:
    // Layer 1 holds the pose blend, the empty "Blank" state and the fall.
    static constexpr int upLayer = 1;

    engine::Ref<engine::Animator> animator;
    engine::Ref<Player> player;
    bool isIdle = false;
    float fTime = 0.0f;
    engine::Ref<engine::GameObject> box;
    engine::Ref<engine::GameObject> line;
    engine::AnimationCurve curveX;
    engine::AnimationCurve curveY;
    bool isChangeAnimator = false;
    int32_t level = 1;
    std::array<int32_t, 4> groupMax{6, 6, 6, 6};
    glm::vec3 boxScale{1.0f};
    float blendTime = 0.0f;
    float ratio = 0.5f;
    float speed = 0.1f;
    float handTime = 0.0f;
    std::vector<engine::Ref<engine::Rigidbody>> rigidboys;
    std::vector<glm::vec3> pos;
    std::vector<glm::quat> rot;
    bool isRagdoll = false;

    // First frame: finds the box, the line, the runner and its animator, the ragdoll bodies, builds the
    // box curves from the Box table and starts the menu idle.
    void Start() override;
    // After all per-frame updates: the hand, idle and variant timers.
    void LateUpdate() override;

    void StartMove();
    // dir: the drag movement since the previous drag event, in screen pixels. The pose follows the
    // finger's sideways travel alone, never the frame time.
    void OnDrag(const glm::vec2& dir);
    // The pose change per pixel of sideways travel (the screen's density sets `speed`).
    float RatioPerPixel() const;
    void PlayBlend(float r);
    void SetBox(float r);
    void GetNewBlendRatio(float r);
    void ResetAnim();
    void SetRdAnim();
    static float GetRandomIndexRatio(int rd);
    void SetSpeedByDpi();

    void MainActorPlay(std::string_view str);
    void MainActorPlay(std::string_view str, int layer);
    void MainActorFade(std::string_view str, float time);
    void TurnOnUpLayer(float time);
    void TurnOffUpLayer(float time);
    void RunStop();
    void PlayHit();

    void StartFail(Hole* hole);
    void RagdollShow();
    void RagdollReset();
    bool IsRagdoll() const { return isRagdoll; }
    void Retry();

    // Pushes ragdoll body 8 forward for a second after the fall.
    engine::Routine LastForce();

private:
    // The animator, taken again from the runner when it was not there yet (or is gone).
    engine::Animator* Anim();
    void BuildBoxCurves();
    // Puts every ragdoll body back at its first-frame local pose, at rest; for the ragdoll with its
    // colliders on and dynamic, otherwise with its colliders off and kinematic.
    void RestoreBodies(bool ragdoll);

    RoutineId m_LastForce = 0;
};
