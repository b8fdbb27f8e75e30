/*
 * Follows the runner through one wall opening as a small state machine run by LateUpdate. Passing
 * the start marker opens the passage and tells GameManager; from then on JudgeFall checks the feet
 * each frame, until the end marker or the time limit leads to EndHole. isStart, isEnd and isFail
 * hold the state between frames, and once a passage has ended, ResetHole is what reopens it in
 * this class. The wall's material is fed separately, before any of these checks.
 */
#include "game/obstacles/Hole.h"

#include <cmath>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/spline/SplineFollower.h"
#include "game/camera/GameCamera.h"
#include "game/camera/WallSight.h"
#include "game/data/CsvUtils.h"
#include "game/data/HelpUtil.h"
#include "game/flow/Current.h"
#include "game/flow/GameManager.h"
#include "game/platform/AudioManager.h"
#include "game/platform/SoundIds.h"
#include "game/runner/AnimatorController.h"
#include "game/runner/MyAnimName.h"
#include "game/runner/Player.h"

namespace {

// The runner's links may be plain pointers or handles; both read as a pointer here.
template <class T>
T* Raw(T* p) {
    return p;
}
template <class T>
T* Raw(const engine::Ref<T>& r) {
    return r.Get();
}

float RunnerSpeed(const Player& runner) {
    const engine::SplineFollower* follower = Raw(runner.follower);
    return follower != nullptr ? follower->followSpeed : 0.0f;
}

bool FeetOnWalkway(const Player& runner) {
    const engine::GameObject* toe = Raw(runner.leftToe);
    // Without the toe bone the runner's own position stands for its feet.
    const glm::vec3 foot = toe != nullptr ? toe->transform().position() : runner.transform().position();
    // Starting 1 above the foot lets a toe that has sunk slightly into the surface still find it.
    // With a length of 10 the ray reaches 9 below the foot.
    const glm::vec3 lifted = foot + glm::vec3(0.0f, Hole::kRayLift, 0.0f);
    const glm::vec3 side = runner.transform().right() * Hole::kRayShift;
    const glm::vec3 down(0.0f, -1.0f, 0.0f);
    const uint32_t mask = 1u << HelpUtil::bridgeLayer;
    // One hit is enough, so a foot whose middle is just past the walkway's edge still counts as
    // standing.
    return engine::Physics::Raycast(lifted + side, down, Hole::kRayLength, mask) ||
           engine::Physics::Raycast(lifted - side, down, Hole::kRayLength, mask);
}

}  // namespace

void Hole::Awake() {
    if (engine::MeshRenderer* renderer = render.Get()) {
        if (renderer->material() != nullptr) {
            // A copy for this wall: _PlayerPos written into a shared material would show on other
            // walls using it.
            mat = renderer->material()->Clone();
            renderer->SetMaterial(mat);
            mat->SetVector("_PlayerPos", glm::vec4(0.0f));
            WallSight::Feed(*mat, nullptr);  // its slots exist from now on: feeding them allocates nothing
        }
    }
    const engine::GameObject* owner = gameObject().parent();
    if (owner == nullptr) {
        engine::Log::Warning("Hole on \"{}\" is not on a child of a bridge part", gameObject().name());
        return;
    }
    // The table is searched by the template's name, so "Wall(Clone)" is looked up as "Wall". When
    // nothing matches, holeNum keeps its -1.
    std::string_view name = owner->name();
    constexpr std::string_view kClone = "(Clone)";
    if (name.size() >= kClone.size() && name.substr(name.size() - kClone.size()) == kClone) {
        name.remove_suffix(kClone.size());
    }
    if (const Element* element = CsvUtils::GetElementByName(name)) {
        holeNum = element->id;
    }
}

void Hole::LateUpdate() {
    // Comes before the early returns, so the wall keeps following the runner after its passage has
    // ended.
    UpdateMat();
    if (isEnd) {
        return;
    }
    GameManager* gm = GameManager::Instance;
    Player* runner = CurrentRunner();
    // Either flag freezes the passage: isStart and startTime keep their values and no fall is
    // judged.
    if ((runner != nullptr && runner->isRun) || (gm != nullptr && gm->isStopCheck)) {
        return;
    }
    const AnimatorController* anim = runner != nullptr ? Raw(runner->animatorController) : nullptr;
    // A passage cut short is forgotten, so the start marker can open it anew; startTime is zeroed
    // at that point.
    if (runner == nullptr || (anim != nullptr && anim->IsRagdoll())) {
        isStart = false;
        isEnd = false;
        return;
    }
    const engine::GameObject* startObj = start.Get();
    const engine::GameObject* endObj = end.Get();
    if (!isStart && startObj != nullptr && runner->IsPassPoint(startObj->transform().position(), false)) {
        startTime = 0.0f;
        isStart = true;
        gm->holeNum = holeNum;
        gm->isInHole = true;
        runner->HideShadowInLow();
        StartAnim();
        isEnd = false;
        if (isUp) {
            // Lasts for the passage only: EndHole clears it again.
            runner->isGetCoin = true;
            gm->StartJump();
        }
    }
    // The end marker is tested even when the passage never started, so a hole the runner is
    // already past is closed as well.
    if (!isEnd && ((endObj != nullptr && runner->IsPassPoint(endObj->transform().position(), false)) ||
                   startTime > kMaxPassage)) {
        EndHole();
        return;
    }
    if (isStart) {
        startTime += engine::Time::deltaTime();
        JudgeFall();
    }
}

void Hole::EndHole() {
    if (GameManager::Instance != nullptr) {
        GameManager::Instance->isInHole = false;
    }
    if (Player* runner = CurrentRunner()) {
        runner->ShowShadowInLow();
        runner->isGetCoin = false;
    }
    // Set even without a runner or manager, since this is what stops LateUpdate from judging the
    // passage further.
    isEnd = true;
}

void Hole::JudgeFall() {
    Player* runner = CurrentRunner();
    // During a jump the feet are off the walkway on purpose; fTime is neither raised nor cleared.
    // isFail keeps a fall from being reported twice.
    if (runner == nullptr || runner->isJumpAnim || isFail) {
        return;
    }
    if (IsOut()) {
        // A single frame on the walkway restarts the count: 0.15 s off, a touch, then 0.15 s off
        // again does not fail the run.
        fTime = 0.0f;
        return;
    }
    AnimatorController* anim = Raw(runner->animatorController);
    // A zero fTime marks the first frame of a slip, so the fall pose is started there and not on
    // each later frame.
    if (fTime == 0.0f && anim != nullptr) {
        anim->MainActorPlay(MyAnimName::Fall, AnimatorController::upLayer);
    }
    fTime += engine::Time::deltaTime();
    // At 0.03 s a frame an ordinary hole fails on the seventh frame off the walkway (0.21 s), an
    // "up" hole on the fourth (0.12 s).
    if (fTime > (isUp ? kUpFallGrace : kFallGrace)) {
        if (anim != nullptr) {
            anim->StartFail(this);
        } else if (GameManager::Instance != nullptr) {
            // A runner without its pose control still loses the run here.
            GameManager::Instance->hole = this;
            GameManager::Instance->StartFail();
        }
        isFail = true;
        if (GameManager::Instance != nullptr) {
            GameManager::Instance->isInHole = false;
        }
    }
}

bool Hole::IsOut() const {
    const Player* runner = CurrentRunner();
    return runner != nullptr && FeetOnWalkway(*runner);
}

void Hole::ResetHole() {
    isStart = false;
    isEnd = false;
    isFail = false;
    startTime = 0.0f;
}

void Hole::StartAnim() {
    StartRoutine(HoleAnim());
}

void Hole::UpdateMat() {
    if (mat == nullptr) {
        return;
    }
    const Player* runner = CurrentRunner();
    if (runner != nullptr) {
        mat->SetVector("_PlayerPos", glm::vec4(runner->transform().position(), 1.0f));
    }
    // And what the camera must see of the runner through the wall once it has gone through.
    WallSight::Feed(*mat, runner);
}

int Hole::ShakeSteps() const {
    const Player* runner = CurrentRunner();
    const engine::GameObject* startObj = start.Get();
    const engine::GameObject* endObj = end.Get();
    if (runner == nullptr || startObj == nullptr || endObj == nullptr) {
        return 0;
    }
    const float speed = RunnerSpeed(*runner);
    // Written as a negation so that a NaN speed also gives 0, along with zero and negative ones.
    if (!(speed > 0.0f)) {
        return 0;
    }
    // The markers' depth along the bridge part, whatever object they hang from.
    const engine::GameObject* parent = gameObject().parent();
    // Measured in the bridge part's own space, so a part turned in the world still gives the
    // distance along its length.
    auto depth = [parent](const engine::GameObject& marker) {
        const glm::vec3 world = marker.transform().position();
        return parent != nullptr ? parent->transform().InverseTransformPoint(world).z : world.z;
    };
    const double steps = (static_cast<double>(depth(*endObj) - depth(*startObj)) / speed) / 0.1;
    // Markers at the same depth, or with the end before the start, give no steps.
    if (!std::isfinite(steps) || steps <= 0.0) {
        return 0;
    }
    // A crossing of exactly n steps counts n, although 0.1 has no exact binary form (12 / 5 / 0.1
    // comes out a hair below 24); the cap guards the conversion against an absurdly slow runner.
    return steps >= 1e6 ? 1000000 : static_cast<int>(steps + 1e-6);
}

engine::Routine Hole::HoleAnim() {
    // Fixed at the start of the crossing: a change of speed on the way alters neither the pulses
    // nor the sound's length.
    const int n = ShakeSteps();
    if (GameCamera* camera = GameCamera::Instance) {
        // Started on the camera, so this pulse routine belongs to the camera component and not to
        // the hole.
        camera->StartRoutine(camera->ShakePhone(n));
    }
    AudioManager::Play(SoundIds::Game_slide);
    // 24 steps wait 2.4 s. The sound is stopped by this timer and not by EndHole, so the two need
    // not fall together.
    co_await engine::Seconds{static_cast<float>(n) * kShakeStep};
    AudioManager::Stop(SoundIds::Game_slide);
}
