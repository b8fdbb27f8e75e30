// The runner's motion: creation, the per-frame driver and the speed model of a run.
#include "game/runner/Player.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/spline/SplineFollower.h"
#include "game/camera/CameraBehaviour.h"
#include "game/camera/GameCamera.h"
#include "game/data/GlobalCsv.h"
#include "game/data/HelpUtil.h"
#include "game/flow/Current.h"
#include "game/flow/GameManager.h"
#include "game/obstacles/FxManager.h"
#include "game/platform/AudioManager.h"
#include "game/platform/QualityManager.h"
#include "game/progress/LocalDataManager.h"
#include "game/runner/AnimationPos.h"
#include "game/runner/AnimatorController.h"
#include "game/runner/BumpEnter.h"
#include "game/runner/MyAnimName.h"
#include "game/track/WorldGenerator.h"
#include "game/ui/screens/HandItem.h"
#include "game/ui/shell/ShellManager.h"

namespace {

const Global& Tuning() {
    return GlobalCsv::Get();
}

// An index outside the table gives 0, so a missing speed entry adds no speed instead of reading
// past the end.
float ArrayAt(const std::vector<float>& values, int index) {
    return index >= 0 && index < static_cast<int>(values.size()) ? values[static_cast<size_t>(index)] : 0.0f;
}

CameraBehaviour* Camera() {
    GameCamera* camera = GameCamera::Instance;
    return camera != nullptr ? camera->cameraBehaviour.Get() : nullptr;
}

// Role ids are stored from 1 and the material lists start at 0: the default id 1 gives index 0.
int RoleIndex() {
    return LocalDataManager::GetLocalData(LocalDataType::RoleId, 1) - 1;
}

// The per-role body material of a look (normal or sprint), or null.
std::shared_ptr<engine::Material> RoleMaterial(bool sprint) {
    GameManager* manager = GameManager::Instance;
    if (manager == nullptr) {
        return nullptr;
    }
    const auto& mats = sprint ? manager->actorMat1 : manager->actorMat0;
    const int index = RoleIndex();
    // A role without an entry gives null, and the callers then leave the current material on the
    // body.
    return index >= 0 && index < static_cast<int>(mats.size()) ? mats[static_cast<size_t>(index)] : nullptr;
}

}  // namespace

void Player::Awake() {
    engine::GameObject& self = gameObject();
    if (engine::Animator* found = self.GetComponentInChildren<engine::Animator>(true)) {
        animator = found;
        playerObj = &found->gameObject();
    }
    leftToe = HelpUtil::FindActiveChild(&self, "Bip001 L Toe0");
    animatorController = self.AddComponent<AnimatorController>();
    follower = self.AddComponent<engine::SplineFollower>();
    // The follower stays off until StartMove has given it a spline.
    follower->SetEnabled(false);
    if (engine::GameObject* model = playerObj.Get()) {
        actorRender = model->GetComponentInChildren<engine::MeshRenderer>(true);
    }
    shadowObj = self.FindChild("RoleShadow");
    // The pose box is the crash volume: its handler turns wall, slope and coin contacts into the run.
    if (engine::GameObject* box = self.FindChild("Box");
        box != nullptr && box->GetComponent<BumpEnter>() == nullptr) {
        // The check above keeps an already equipped box from getting a second handler, which would
        // report each contact twice.
        box->AddComponent<BumpEnter>();
    }
    ShowShadowInLow();
}

// Outside the GAME state none of these updates run, so the climb's speed loss in UpdateSpeed
// pauses as well.
void Player::LateUpdate() {
    GameManager* manager = GameManager::Instance;
    if (manager == nullptr || manager->State() != GameManager::E_State::GAME) {
        return;
    }
    UpdateEnterDoor();
    UpdateLine();
    UpdatePassedDoor();
    UpdateSpeed();
}

// The follower's followSpeed is the one place the speed is kept. Relative changes such as slopes
// and corner bonuses therefore build on whatever was written last, and an absolute SetSpeed wipes
// them out.
float Player::Speed() const {
    const engine::SplineFollower* f = follower.Get();
    return f != nullptr ? f->followSpeed : 0.0f;
}

void Player::SetSpeed(float speed) {
    if (engine::SplineFollower* f = follower.Get()) {
        f->followSpeed = speed;
    }
}

// Clears the previous run's state before the follower and the start routine begin. The track must
// already be built, because the wall count is taken once here while doorList points at the world's
// own list.
void Player::StartMove() {
    GameManager* manager = GameManager::Instance;
    if (manager != nullptr) {
        manager->ResetColor();
    }
    currentLineDoor = passedDoor = enterDoor = perfectNum = 0;
    WorldGenerator* world = manager != nullptr ? manager->worldGenerator : nullptr;
    doorList = world != nullptr ? &world->doorList : nullptr;
    doorAllNum = doorList != nullptr ? static_cast<int32_t>(doorList->size()) : 0;
    isRun = isCorner = isJump = isCrash = isCrashAdd = isJumpAnim = runDone = false;
    isInUpRoad = isEndState = isGetCoin = isInDownRoad = false;
    cornerNum = 0;
    if (engine::SplineFollower* f = follower.Get()) {
        f->spline = manager != nullptr ? manager->splineComputer : engine::Ref<engine::SplineComputer>();
        // The position is set to the start after the spline is assigned and before the follower is
        // enabled, so the first followed frame begins at the start of the new track.
        f->SetPercent(0.0);
        f->SetEnabled(true);
        f->direction = engine::SplineFollower::Direction::Forward;
        f->applyRotation = true;
    }
    if (AnimatorController* anim = animatorController.Get()) {
        anim->StartMove();
    }
    StartRoutine(PlayerStartMove());
    AudioManager::Play(SoundIds::Bgm1);
}

engine::Routine Player::PlayerStartMove() {
    constexpr float kLength = 2.25f;
    constexpr float kOffset = 0.65f;
    constexpr float kSoundTime = 1.0f;
    float t = 0.0f;
    isStartMove = true;
    SetSpeed(0.0f);
    while (t < kLength) {
        const float dt = engine::Time::deltaTime();
        // True just in the frame whose step crosses one second, so the sound starts once: with t
        // at 0.99 and a step of 0.02 it plays, and in the next frame t is already past the mark.
        if (t < kSoundTime && kSoundTime <= t + dt) {
            AudioManager::Play(SoundIds::Game_run);
        }
        t += dt;
        if (t >= kOffset + 0.1f) {
            const AnimationPos* pos =
                GameManager::Instance != nullptr ? GameManager::Instance->animationPos.Get() : nullptr;
            // The curve is read 0.65 seconds behind the routine's clock and scaled by 3: at t =
            // 1.0 the speed is three times the curve's value at 0.35.
            SetSpeed(3.0f * (pos != nullptr ? pos->GetSpeed(t - kOffset) : 0.0f));
        }
        co_await engine::NextFrame{};
    }
    AudioManager::Stop(SoundIds::Game_run);
    if (AnimatorController* anim = animatorController.Get()) {
        anim->TurnOnUpLayer(0.3f);
        // Drags during the ramp sized the box only; the pose catches up with it here, as it does after
        // a crash or a jump, so the feet the holes test stand where the box says.
        anim->ResetAnim();
    }
    SetSpeed(Tuning().speedStart);
    isStartMove = false;
    if (LocalDataManager::GetLocalData(LocalDataType::Level, 1) == 1) {
        if (HandItem* hand = CurrentHand()) {
            hand->Show();
        }
    }
}

// The bonus is added in one step, not ramped, and lasts until something sets an absolute speed.
engine::Routine Player::PerfectSpeedChange(float addSpeed) {
    SetSpeed(Speed() + addSpeed);
    co_await engine::NextFrame{};
}

// Leaves the sprint and picks how speed comes back: 2 ramps up from a standstill, 1 jumps straight
// to speedStart, and another value leaves the speed alone. In each case the follower faces forward
// again.
void Player::InitSpeed(int index) {
    isRun = false;
    if (index == 2) {
        StartRoutine(CrashAddSpeed());
    } else if (index == 1) {
        StartRoutine(RunStopReduceSpeed());
    }
    if (engine::SplineFollower* f = follower.Get()) {
        f->direction = engine::SplineFollower::Direction::Forward;
        f->applyRotation = true;
    }
}

engine::Routine Player::RunStopReduceSpeed() {
    SetSpeed(Tuning().speedStart);
    UpdateUpAndDown();
    co_await engine::NextFrame{};
}

// Climbs evenly to speedStart over 1.5 seconds, reaching half of it at 0.75. Each frame overwrites
// the speed, so a slope's share would be lost during the ramp; UpdateUpAndDown settles it at the
// end.
engine::Routine Player::CrashAddSpeed() {
    constexpr float kRamp = 1.5f;
    isCrashAdd = true;
    float t = 0.0f;
    while (t < kRamp) {
        t += engine::Time::deltaTime();
        SetSpeed(std::clamp(t / kRamp, 0.0f, 1.0f) * Tuning().speedStart);
        co_await engine::NextFrame{};
    }
    SetSpeed(Tuning().speedStart);
    UpdateUpAndDown();
    isCrashAdd = false;
}

// Starting the sum at zero makes it hold this climb's loss alone, which ExitUp pays back.
void Player::EnterUp() {
    reduceSum = 0.0f;
    isInUpRoad = true;
}

void Player::UpdateSpeed() {
    if (IsCrashing() || !isInUpRoad) {
        return;
    }
    // The loss grows with time on the slope and is summed alongside: an acceleration of 2 held for
    // 1.5 seconds would take 3 off the speed and leave 3 in reduceSum.
    const float loss = engine::Time::deltaTime() * Tuning().acceleration;
    reduceSum += loss;
    SetSpeed(Speed() - loss);
}

void Player::ExitUp() {
    isInUpRoad = false;
    // The flag is cleared even in a crash, but the loss is not paid back then, so a crashing
    // runner gains no speed from leaving the slope.
    if (!IsCrashing()) {
        SetSpeed(Speed() + reduceSum);
    }
}

// Downhill is a fixed bonus that ExitDown takes off again, unlike the gradual loss uphill. The
// flag is set even in a crash, so that UpdateUpAndDown can add the bonus skipped here.
void Player::EnterDown() {
    isInDownRoad = true;
    if (!IsCrashing()) {
        SetSpeed(Speed() + Tuning().speedUp);
    }
}

void Player::ExitDown() {
    isInDownRoad = false;
    if (!IsCrashing()) {
        SetSpeed(Speed() - Tuning().speedUp);
    }
}

// Call this once after each absolute speed set on a slope. Without it ExitDown would subtract a
// bonus that was never in the speed: with speedStart 8 and speedUp 3, 8 must become 11 here so
// that the exit returns it to 8. A second call would add the bonus twice.
void Player::UpdateUpAndDown() {
    if (isInUpRoad) {
        reduceSum = 0.0f;  // the climb's loss counts again from the absolute speed just set
    }
    if (isInDownRoad) {
        SetSpeed(Speed() + Tuning().speedUp);
    }
}

// A sprint already shows the run animation, so it skips the switch. Otherwise layer 1, which holds
// the pose blend, is faded out to let the run tree show.
void Player::StartCorner() {
    isCorner = true;
    if (isRun) {
        ReducePrefect();
        return;
    }
    AudioManager::Play(SoundIds::Game_run);
    if (AnimatorController* anim = animatorController.Get()) {
        anim->TurnOffUpLayer(0.3f);
        anim->MainActorFade(MyAnimName::RunBlendTree, 0.2f);
    }
}

void Player::EndCorner() {
    isCorner = false;
    if (isRun) {
        ReducePrefect();
        return;
    }
    AudioManager::Stop(SoundIds::Game_run);
    if (AnimatorController* anim = animatorController.Get()) {
        anim->TurnOnUpLayer(0.3f);
        anim->RunStop();
    }
    // The first corner taken outside a sprint uses speedCurve entry 0 and later ones entry 1: the
    // counter goes 0, 1, 2 and is pulled back to 1 before each further use. Corners ended in a
    // sprint return above and do not advance it.
    if (cornerNum > 1) {
        cornerNum = 1;
    }
    StartRoutine(PerfectSpeedChange(ArrayAt(Tuning().speedCurve, cornerNum)));
    cornerNum += 1;
}

void Player::ShowShadowInLow() {
    engine::GameObject* shadow = shadowObj.Get();
    if (shadow == nullptr) {
        return;
    }
    // Below High quality the shadow object is shown; from High up it is switched off if it was on.
    if (QualityManager::CurrentQuality() < Quality::High) {
        shadow->SetActive(true);
    } else if (shadow->activeSelf()) {
        shadow->SetActive(false);
    }
}

void Player::HideShadowInLow() {
    if (engine::GameObject* shadow = shadowObj.Get()) {
        shadow->SetActive(false);
    }
}

void Player::StartRun() {
    isRun = true;
    if (FxManager::Instance != nullptr) {
        FxManager::Instance->ShowSprint();
    }
    if (GameCamera::Instance != nullptr) {
        GameCamera::Instance->desPerfectNum = 0;
    }
    HideShadowInLow();
    SetSpeed(Tuning().speedMax);
    // Setting speedMax dropped any downhill bonus and made the climb's loss so far outdated, so
    // both are put right at once.
    UpdateUpAndDown();
    if (AnimatorController* anim = animatorController.Get()) {
        anim->TurnOffUpLayer(0.3f);
        anim->SetRdAnim();
        anim->MainActorFade(MyAnimName::RunBlendTree, 0.2f);
    }
    if (CameraBehaviour* camera = Camera()) {
        camera->SwitchSprintDelay();
    }
    if (engine::MeshRenderer* body = actorRender.Get()) {
        if (auto mat = RoleMaterial(true)) {
            body->SetMaterial(std::move(mat));
        }
    }
    StartRoutine(ShowRunChange(false));
}

void Player::StopRun() {
    perfectNum = -100;
    // Stays set for the rest of the run; StartMove clears it.
    runDone = true;
    InitSpeed(1);
    AnimatorController* anim = animatorController.Get();
    if (anim != nullptr) {
        anim->RunStop();
        // StartRun faded layer 1 out, and it comes back unless passedDoor is one short of the wall
        // count: with 10 walls it stays off at passedDoor 9.
        if (doorAllNum != passedDoor + 1) {
            anim->TurnOnUpLayer(0.3f);
        }
    }
    if (CameraBehaviour* camera = Camera()) {
        camera->Switch3RD(1);
    }
    StartRoutine(ShowRunChange(true));
    if (FxManager::Instance != nullptr) {
        FxManager::Instance->HideSprint();
    }
}

engine::Routine Player::ShowRunChange(bool isRe) {
    if (isRe) {
        ShowShadowInLow();
        AudioManager::Stop(SoundIds::Game_speed_up);
        AudioManager::Stop(SoundIds::Game_run);
        if (engine::MeshRenderer* body = actorRender.Get()) {
            if (auto mat = RoleMaterial(false)) {
                body->SetMaterial(std::move(mat));
            }
        }
    } else {
        HideShadowInLow();
        AudioManager::Play(SoundIds::Game_speed_up);
        AudioManager::Play(SoundIds::Game_run);
        AudioManager::Play(SoundIds::Game_jiasu1);
    }
    float t = 0.0f;
    while (t < 1.0f) {
        t += engine::Time::deltaTime();
        if (GameManager::Instance != nullptr) {
            // Runs the colour blend from 0 to 1 for a sprint and back for its end. The last step
            // can overshoot by part of a frame: t = 1.01 passes 1.01, or -0.01 on the way back.
            GameManager::Instance->SetColor(isRe ? 1.0f - t : t);
        }
        co_await engine::NextFrame{};
    }
}

void Player::StartJump() {
    // A second routine during a jump would remember the first one's speed of 10 as the speed to
    // return to.
    if (isJump) {
        return;
    }
    isJump = true;
    StartRoutine(JumpAction());
}

engine::Routine Player::JumpAction() {
    if (AnimatorController* anim = animatorController.Get()) {
        anim->TurnOffUpLayer(0.3f);
        anim->SetRdAnim();
    }
    // Restored after the jump, so speed changes made during that second are replaced by this
    // value.
    const float remembered = Speed();
    SetSpeed(10.0f);
    float t = 0.0f;
    jumpPos = glm::vec3(0.0f);
    isJumpAnim = false;
    while (t < 1.0f) {
        t += engine::Time::deltaTime();
        // isJumpAnim lets the clip and sound start once, in the first frame past 0.4 seconds,
        // while the height curve runs from the beginning.
        if (!isJumpAnim && t > 0.4f) {
            isJumpAnim = true;
            AudioManager::Play(SoundIds::Game_fly);
            const bool first = engine::Random::Range(0, 2) == 1;
            if (AnimatorController* anim = animatorController.Get()) {
                anim->MainActorFade(first ? MyAnimName::Jump : MyAnimName::Jump1, 0.2f);
            }
        }
        jumpPos.y = GameManager::Instance != nullptr ? GameManager::Instance->jumpCure.Evaluate(t) : 0.0f;
        if (engine::GameObject* model = playerObj.Get()) {
            // The height goes to the model's local position, so the runner's root stays on the
            // spline.
            model->transform().localPosition = jumpPos;
        }
        co_await engine::NextFrame{};
    }
    if (AnimatorController* anim = animatorController.Get()) {
        anim->TurnOnUpLayer(0.3f);
        anim->ResetAnim();
    }
    if (engine::GameObject* model = playerObj.Get()) {
        // The last curve sample is taken slightly past 1 second and need not be exactly 0, so the
        // model is set back on the root explicitly.
        model->transform().localPosition = glm::vec3(0.0f);
    }
    SetSpeed(remembered);
    isJump = false;
    isJumpAnim = false;
}

engine::Routine Player::EndSpeedChange() {
    SetSpeed(12.0f);
    co_await engine::Seconds{1.0f};
    if (AnimatorController* anim = animatorController.Get()) {
        anim->TurnOffUpLayer(0.3f);
    }
    if (FxManager::Instance != nullptr) {
        FxManager::Instance->ShowStop();
    }
    AudioManager::Play(SoundIds::Game_finish);
    float t = 0.0f;
    while (t < 0.7f) {
        t += engine::Time::deltaTime();
        // Slows from 12 but not below half: 9.6 at 0.14 seconds, 6 at 0.35, then 6 to the end. The
        // runner is still moving when the camera switches.
        SetSpeed(std::max((0.7f - t) / 0.7f, 0.5f) * 12.0f);
        co_await engine::NextFrame{};
    }
    if (CameraBehaviour* camera = Camera()) {
        camera->SwitchEnd();
    }
}

void Player::ReStart() {
    // Routines stop first, because a start, crash or jump still in progress would go on writing
    // speed and animation into the reset runner.
    StopAllRoutines();
    CancelInvoke();
    if (GameManager::Instance != nullptr) {
        GameManager::Instance->ResetColor();
    }
    if (engine::SplineFollower* f = follower.Get()) {
        // Switched off before the move to the origin, since an active follower would place the
        // runner on its spline again.
        f->SetEnabled(false);
    }
    transform().SetPosition(glm::vec3(0.0f));
    transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // The light turns with the runner (the guide line's update) and would otherwise keep the
    // heading of the last level's final stretch: a level that ended after a corner lit the next start
    // from the front and threw the gate's and the houses' shadows over it.
    if (GameManager::Instance != nullptr) {
        if (engine::GameObject* light = GameManager::Instance->lightRoot.Get()) {
            light->transform().SetRotation(transform().rotation());
        }
    }
    if (AnimatorController* anim = animatorController.Get()) {
        // The ragdoll is undone before the idle is played, so the animation starts on a restored
        // model. The run's flags and counters, apart from perfectNum, wait for StartMove.
        anim->RagdollReset();
        anim->MainActorPlay(MyAnimName::UIIdle0);
        anim->TurnOffUpLayer(0.3f);
        anim->isIdle = true;
    }
    ShowShadowInLow();
    perfectNum = 0;
}
