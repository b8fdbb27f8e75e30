// Player: the runner on the selected role's model. It moves the model along the track's path, owns the
// speed model of a run (start ramp, pass and corner steps, sprint, crash recovery, slopes, jump, finish)
// and checks, after every frame's updates, which walls were entered and passed and how the run ends.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/obstacles/HitEdge.h"

class AnimatorController;

namespace engine {
class Animator;
class MeshRenderer;
class SplineFollower;
}  // namespace engine

class Player : public engine::Component {
public:
    engine::Ref<AnimatorController> animatorController;
    // Moves the runner along GameManager::splineComputer; disabled outside a run.
    engine::Ref<engine::SplineFollower> follower;
    // The model object that carries the animator; lifted during a jump.
    engine::Ref<engine::GameObject> playerObj;
    engine::Ref<engine::Animator> animator;
    bool isRun = false;
    bool isCorner = false;
    int32_t cornerNum = 0;
    bool isGetCoin = false;
    // Orbit angle of the finish view in degrees (0..40), advanced by the game camera.
    float endY = 0.0f;
    engine::Ref<engine::GameObject> leftToe;
    engine::Ref<engine::MeshRenderer> actorRender;
    engine::Ref<engine::GameObject> shadowObj;
    int32_t currentLineDoor = 0;
    int32_t passedDoor = 0;
    int32_t enterDoor = 0;
    int32_t doorAllNum = 0;
    // The track builder's own wall list (not a copy), in track order; null before the first run.
    const std::vector<engine::Ref<engine::GameObject>>* doorList = nullptr;
    bool isStartMove = false;
    bool isCrash = false;
    // The edge of the opening the last crash hit (set as the crash starts).
    HitEdge crashEdge = HitEdge::Side;
    bool isCrashAdd = false;
    // Clean-pass streak before the sprint, charges left during it, -100 right after it.
    int32_t perfectNum = 0;
    bool isEndState = false;
    bool isJump = false;
    glm::vec3 jumpPos{0.0f};
    bool isJumpAnim = false;
    glm::vec3 lineScale{0.0f};
    glm::vec3 linePos{0.0f};
    glm::vec3 fowardDir0{0.0f};
    glm::vec3 fowardDir1{0.0f};
    glm::vec3 playerEuler{0.0f};
    glm::vec2 lineEuler{0.0f};
    // A sprint has ended during this run (the running view uses its alternate anchors).
    bool runDone = false;
    bool isInUpRoad = false;
    bool isInDownRoad = false;
    float reduceSum = 0.0f;

    // Creation: finds the model's parts, attaches the animation control, the follower and the crash
    // volume's handler.
    void Awake() override;
    // The per-frame driver of a run, after all updates.
    void LateUpdate() override;

    // --- Motion and speed ---
    void StartMove();
    void ReStart();
    void StartJump();
    void StartRun();
    void StopRun();
    void InitSpeed(int index);
    void EnterUp();
    void ExitUp();
    void EnterDown();
    void ExitDown();
    void StartCorner();
    void EndCorner();
    void ShowShadowInLow();
    void HideShadowInLow();
    void UpdateSpeed();
    void UpdateUpAndDown();

    engine::Routine PlayerStartMove();
    engine::Routine RunStopReduceSpeed();
    engine::Routine CrashAddSpeed();
    engine::Routine PerfectSpeedChange(float addSpeed);
    engine::Routine ShowRunChange(bool isRe);
    engine::Routine EndSpeedChange();
    engine::Routine JumpAction();

    // --- Walls, crashes and the run's end ---
    // True when the runner is within 5 units of pos now and one frame ago (estimated from its forward
    // and speed) and moving away from it.
    bool IsPassPoint(const glm::vec3& pos, bool isDebug = false) const;
    void UpdateEnterDoor();
    void UpdateLine();
    void UpdatePassedDoor();
    void EnterDoor(int index);
    void ShowLine();
    void ExitPassedDoor(int index);
    void ExitFx(int index);
    void ReducePrefect();
    void ShowShadow();
    void HideShadow();
    void StartCrash(int doorNum);
    void CrashFlurry(int doorNum);
    void StopPerfect();
    void StopCrash();
    void StartFail();
    void Retry();
    double GetRetryRatio() const;
    void WinGame();
    bool IsPassedAllDoor() const { return passedDoor == doorAllNum; }

    // The follower's speed (world units per second); 0 without a follower.
    float Speed() const;
    void SetSpeed(float speed);

private:
    // Wall k of the run, or null when the list or the wall is gone.
    engine::GameObject* DoorAt(int index) const;
    bool IsDoorActive(int index) const;
    int DoorType(int index) const;
    bool KeyFlag(int index) const;
    bool ReduceFlag(int index) const;
    bool IsCrashing() const { return isCrash || isCrashAdd; }
};
