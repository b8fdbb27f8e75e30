// The runner at the walls: entering and passing them, the streak and the sprint's charges, the guide
// line, crashes with their analytics, the fall, the retry point and the win.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Time.h"
#include "engine/spline/SplineFollower.h"
#include "game/camera/CameraBehaviour.h"
#include "game/camera/GameCamera.h"
#include "game/data/GlobalCsv.h"
#include "game/data/HelpUtil.h"
#include "game/flow/GameManager.h"
#include "game/obstacles/Door.h"
#include "game/obstacles/FxManager.h"
#include "game/obstacles/Hole.h"
#include "game/obstacles/PassDoorFx.h"
#include "game/platform/AudioManager.h"
#include "game/platform/FlurryTitle.h"
#include "game/platform/Platform.h"
#include "game/runner/AnimatorController.h"
#include "game/runner/MyAnimName.h"
#include "game/runner/Player.h"
#include "game/track/CacheManager.h"
#include "game/track/WorldGenerator.h"
#include "game/ui/screens/HandItem.h"
#include "game/ui/shell/ShellManager.h"

namespace {

// Does nothing while no shell or no active menu exists, so gameplay code may call it at any
// moment.
void RefreshHud() {
    if (ShellManager::Instance != nullptr) {
        if (ShellMenu* menu = ShellManager::Instance->activeMenu.Get()) {
            menu->Refresh();
        }
    }
}

// Shared by a passed wall, a crash and the win, so the camera gets the same pass signal from the
// three of them.
void CameraPass() {
    if (GameCamera::Instance != nullptr) {
        GameCamera::Instance->StartPass();
    }
}

// Raises the value on the camera. ExitPassedDoor adds to it wall by wall, and StopPerfect sets it
// back to 0 some time after a crash.
void AddPerfect(int amount) {
    if (GameCamera::Instance != nullptr) {
        GameCamera::Instance->desPerfectNum += amount;
    }
}

// Drops the height, so that ShowLine compares headings and a wall standing higher or lower does
// not count as being off to the side.
glm::vec3 Flat(glm::vec3 v) {
    v.y = 0.0f;
    return v;
}

// Angle in degrees between two vectors; 0 when either is zero.
float AngleBetween(const glm::vec3& a, const glm::vec3& b) {
    const float la = glm::length(a);
    const float lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) {
        return 0.0f;
    }
    // Rounding can push the quotient slightly past 1 for parallel vectors, and acos would then
    // give NaN; the clamp keeps it in range.
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)));
}

// A missing list or an index outside it reads as false. For the callers this means "not the key
// wall" or "spends no charge", not an error.
bool FlagAt(const std::vector<bool>* flags, int index) {
    return flags != nullptr && index >= 0 && index < static_cast<int>(flags->size()) &&
           (*flags)[static_cast<size_t>(index)];
}

WorldGenerator* World() {
    return GameManager::Instance != nullptr ? GameManager::Instance->worldGenerator : nullptr;
}

}  // namespace

// Null covers a missing list, an index outside it and a reference whose object is gone, so callers
// need one check before they use the wall.
engine::GameObject* Player::DoorAt(int index) const {
    if (doorList == nullptr || index < 0 || index >= static_cast<int>(doorList->size())) {
        return nullptr;
    }
    return (*doorList)[static_cast<size_t>(index)].Get();
}

bool Player::IsDoorActive(int index) const {
    const engine::GameObject* door = DoorAt(index);
    return door != nullptr && door->activeInHierarchy();
}

// A missing wall gives 0, which cannot be told apart from a number 0 read from a name. Check
// DoorAt or IsDoorActive first where the difference matters.
int Player::DoorType(int index) const {
    const engine::GameObject* door = DoorAt(index);
    return door != nullptr ? HelpUtil::GetStrNum(door->name()) : 0;
}

// True for a wall that stands alone and for the last wall of a close group.
// WorldGenerator::Generate fills the flags, with one entry per listed wall.
bool Player::KeyFlag(int index) const {
    const WorldGenerator* world = World();
    return FlagAt(world != nullptr ? &world->keyDoorFlag : nullptr, index);
}

// False for a wall in the middle of a close group, which has near neighbours on both sides. For a
// triple the flags are true, false, true.
bool Player::ReduceFlag(int index) const {
    const WorldGenerator* world = World();
    return FlagAt(world != nullptr ? &world->reduceDoorFlag : nullptr, index);
}

// Tells whether the runner is now moving away from `pos`: the estimated place one frame ago was
// nearer than the present one. With a step of 0.3, standing 0.1 past the point gives 0.2 before
// and 0.1 now, so false; the next frame gives 0.1 and 0.4, so true. It stays true on later frames
// while in range, so callers must advance their index after a hit. A step of zero gives equal
// distances and therefore false.
bool Player::IsPassPoint(const glm::vec3& pos, bool /*isDebug*/) const {
    const glm::vec3 now = transform().position();
    // The place one frame ago is estimated from the facing, also while sliding back after a crash.
    const glm::vec3 before = now - transform().forward() * engine::Time::deltaTime() * Speed();
    const glm::vec3 toNow = now - pos;
    const glm::vec3 toBefore = before - pos;
    const float a = glm::dot(toNow, toNow);
    const float b = glm::dot(toBefore, toBefore);
    // The distances are squared: 25 means 5 units. The limit keeps points the runner is leaving
    // far behind from matching.
    return a < 25.0f && b < 25.0f && b < a;
}

// Walks `enterDoor` through the walls in running order. The index moves on even when EnterDoor did
// nothing, because outside a sprint a wall still has to be counted as entered.
void Player::UpdateEnterDoor() {
    if (enterDoor >= doorAllNum) {
        return;
    }
    const engine::GameObject* door = DoorAt(enterDoor);
    if (door == nullptr || !IsPassPoint(door->transform().position())) {
        return;
    }
    EnterDoor(enterDoor);
    if (GameManager::Instance != nullptr) {
        // Reaching a wall forgets the last hole, so that CrashFlurry names the previous wall and
        // not an older hole as the preceding obstacle.
        GameManager::Instance->holeNum = -1;
    }
    enterDoor += 1;
}

// Has an effect during a sprint alone: the wall bursts and may cost a charge. An inactive wall,
// such as the hidden scenery wall of some paragraphs, is skipped without a cost.
void Player::EnterDoor(int index) {
    if (!isRun || !IsDoorActive(index)) {
        return;
    }
    engine::GameObject* door = DoorAt(index);
    if (AudioManager::Instance != nullptr) {
        AudioManager::Instance->PlayDoorSound(DoorType(index));
    }
    if (FxManager::Instance != nullptr) {
        FxManager::Instance->ShowBoom(door->transform().position());
    }
    if (Door* wall = door->GetComponent<Door>()) {
        wall->StartBoom();
    }
    // With one charge left only the last wall of a close group spends it: the sprint never ends inside
    // a triple.
    const bool spends = perfectNum == 1 ? KeyFlag(passedDoor) : ReduceFlag(passedDoor);
    // A triple has key flags false, false, true and reduce flags true, false, true. Entered with 2
    // charges, the first wall spends one by its reduce flag. With 1 left the key flag decides, so
    // the middle wall is free and the last one ends the sprint. Both flags are read at
    // `passedDoor`, which equals `index` as long as the walls before this one have been passed.
    if (spends) {
        ReducePrefect();
    }
}

// Takes one charge and shows the new count before a possible StopRun, so the menu is refreshed
// with the spent charge first.
void Player::ReducePrefect() {
    perfectNum -= 1;
    RefreshHud();
    if (perfectNum <= 0) {
        StopRun();
    }
}

// The guide line has its own wall index, separate from `enterDoor` and `passedDoor`. It advances
// before ShowLine runs, so the line aims at the next wall in the same call.
void Player::UpdateLine() {
    if (currentLineDoor < doorAllNum) {
        if (const engine::GameObject* door = DoorAt(currentLineDoor);
            door != nullptr && IsPassPoint(door->transform().position())) {
            currentLineDoor += 1;
        }
    }
    ShowLine();
}

// Stretches the line object from the runner to the next wall, or hides it when it would be out of
// place. It is worked out afresh on each call, so nothing has to be undone when the target wall
// changes.
void Player::ShowLine() {
    GameManager* manager = GameManager::Instance;
    AnimatorController* anim = animatorController.Get();
    engine::GameObject* line = anim != nullptr ? anim->line.Get() : nullptr;
    engine::GameObject* box = anim != nullptr ? anim->box.Get() : nullptr;
    const bool retrying = manager != nullptr && manager->isRetry;
    const bool ragdoll = anim != nullptr && anim->IsRagdoll();
    // The IsDoorActive test also guarantees that the wall exists, and the null tests cover line
    // and box; the code below uses these pointers without further checks.
    if (retrying || isStartMove || ragdoll || currentLineDoor == doorAllNum || isRun ||
        !IsDoorActive(currentLineDoor) || line == nullptr || box == nullptr) {
        HideShadow();
        return;
    }
    const engine::GameObject* door = DoorAt(currentLineDoor);
    const glm::vec3 here = transform().position();
    const glm::vec3 wallPos = door->transform().position();
    fowardDir0 = Flat(transform().forward());
    fowardDir1 = Flat(wallPos - here);
    // A wall more than one degree off the heading lies beyond a bend or aside, and a straight line
    // would miss the track. When the runner stands exactly at the wall the angle counts as 0 and
    // the line stays.
    if (AngleBetween(fowardDir0, fowardDir1) > 1.0f) {
        HideShadow();
        return;
    }
    const float d = glm::distance(here, wallPos);
    const glm::vec3 boxScale = box->transform().localScale;
    // The line is slightly wider and higher than the box, so their faces do not coincide. Its
    // length follows the distance, less 0.1: a wall 12 units away gives 11.9. A box flattened to
    // 0.1 or less in depth keeps its own depth.
    lineScale = {boxScale.x + 0.02f, boxScale.y + 0.025f, boxScale.z > 0.1f ? d - 0.1f : boxScale.z};
    engine::Transform& lineTs = line->transform();
    lineTs.localScale = lineScale;
    linePos = lineTs.position();
    // Takes just the height from the wall; x and z stay where the line already is.
    linePos.y = wallPos.y;
    lineTs.SetPosition(linePos);
    // Setting the world position can leave an offset along the parent's z axis, which would shift
    // the line forwards or backwards, so it is cleared afterwards.
    if (lineTs.localPosition.z != 0.0f) {
        lineTs.localPosition.z = 0.0f;
    }
    playerEuler = transform().eulerAngles();
    // Brings the yaw into a range from about -90 to just under 270, so that a left turn reads as
    // negative: 270 becomes -90, and -90 first becomes 270 and then -90 again. The bound lies a
    // little below 270 so that a slightly inexact left turn is still folded over.
    float yaw = std::fmod(playerEuler.y, 360.0f);
    if (yaw < 0.0f) {
        yaw += 360.0f;
    }
    if (yaw >= 269.888f) {
        yaw -= 360.0f;
    }
    if (yaw == 0.0f) {
        lineTs.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    } else if (yaw > 80.0f || yaw < -80.0f) {
        // Near a quarter turn the line snaps to exactly 90 or -90 degrees, which hides small
        // errors in the runner's yaw. Angles between -80 and 80 other than exactly 0 leave the
        // line's rotation as it was.
        lineEuler.y = yaw > 80.0f ? 90.0f : -90.0f;
        lineTs.SetEulerAngles({lineEuler.x, lineEuler.y, 0.0f});
    }
    if (manager != nullptr) {
        if (engine::GameObject* light = manager->lightRoot.Get()) {
            // The light turns with the runner, but just while the line is shown, since the early
            // returns above skip this step.
            light->transform().SetRotation(transform().rotation());
        }
    }
    ShowShadow();
}

// Switches the guide line on. The activeSelf test limits SetActive to real changes, as ShowLine
// comes here on each call that keeps the line visible.
void Player::ShowShadow() {
    AnimatorController* anim = animatorController.Get();
    engine::GameObject* line = anim != nullptr ? anim->line.Get() : nullptr;
    if (line != nullptr && !line->activeSelf()) {
        line->SetActive(true);
    }
}

void Player::HideShadow() {
    AnimatorController* anim = animatorController.Get();
    engine::GameObject* line = anim != nullptr ? anim->line.Get() : nullptr;
    if (line != nullptr && line->activeSelf()) {
        line->SetActive(false);
    }
}

// Tests a point 0.3 units behind the wall along the heading, so a wall normally counts as entered
// first and as passed slightly later. After the last wall it also starts the ending.
void Player::UpdatePassedDoor() {
    if (passedDoor >= doorAllNum) {
        return;
    }
    const engine::GameObject* door = DoorAt(passedDoor);
    if (door == nullptr || !IsPassPoint(door->transform().position() + transform().forward() * 0.3f)) {
        return;
    }
    // The order matters: ExitPassedDoor must still see the -100 mark left by a sprint, and ExitFx
    // then turns it into 0. The other way round, the first wall after a sprint would already
    // count.
    ExitPassedDoor(passedDoor);
    ExitFx(passedDoor);
    passedDoor += 1;
    if (passedDoor != doorAllNum) {
        return;
    }
    isEndState = true;
    if (ShellManager::Instance != nullptr) {
        if (HandItem* hand = ShellManager::Instance->handItem.Get(); hand != nullptr && hand->IsShown()) {
            hand->Hide();
        }
    }
    // Drops timers still pending from a crash. StopCrash, for one, would call InitSpeed while
    // EndSpeedChange is controlling the speed.
    CancelInvoke();
    AudioManager::Stop(SoundIds::Game_slide);
    AudioManager::Stop(SoundIds::Game_run);
    AudioManager::Stop(SoundIds::Game_speed_up);
    if (AnimatorController* anim = animatorController.Get()) {
        anim->TurnOffUpLayer(0.2f);
        anim->SetRdAnim();
        anim->MainActorFade(MyAnimName::StopA, 0.2f);
    }
    StartRoutine(EndSpeedChange());
    isGetCoin = true;
    if (FxManager::Instance != nullptr) {
        WorldGenerator* world = World();
        FxManager::Instance->ShowBar(world != nullptr ? world->endObj.Get() : nullptr, transform().forward());
    }
}

// The hiding of the wall and the camera signal happen for any wall passed. The streak below counts
// neither during a crash or a sprint nor at the first wall after a sprint.
void Player::ExitPassedDoor(int index) {
    if (engine::GameObject* door = DoorAt(index)) {
        if (Door* wall = door->GetComponent<Door>()) {
            wall->HideALLDelay();
        }
    }
    CameraPass();
    if (isCrash || isRun || perfectNum == -100) {
        return;
    }
    if (!KeyFlag(index)) {
        // A wall closely followed by another of its group: the group counts once, at its last wall.
        AddPerfect(1);
        AudioManager::Play(SoundIds::Game_triple);
        return;
    }
    if (AudioManager::Instance != nullptr) {
        // The sound number is the streak before this wall, so the first counted wall asks for 0
        // and the second for 1.
        AudioManager::Instance->PlaySound(static_cast<int>(perfectNum));
    }
    perfectNum += 1;
    if (FxManager::Instance != nullptr) {
        FxManager::Instance->ShowLine(perfectNum);
    }
    RefreshHud();
    // A single wall adds 3. The last wall of a triple adds 1, because the two before it have
    // already added 1 each, so a triple also comes to 3.
    AddPerfect(index == 0 || KeyFlag(index - 1) ? 3 : 1);
    // The fifth counted wall starts the sprint. In a snow scene there is no sprint, and the count
    // simply goes on past 5.
    if (perfectNum >= 5) {
        const bool snow = GameManager::Instance != nullptr && GameManager::Instance->IsSnowScene(false);
        if (!snow) {
            StartRun();
            if (FxManager::Instance != nullptr) {
                FxManager::Instance->HideLine();
            }
        }
    } else {
        const std::vector<float>& steps = GlobalCsv::Get().speedDoor;
        const auto k = static_cast<size_t>(perfectNum - 1);
        // Streaks 1 to 4 use entries 0 to 3 of the speed table; an entry that does not exist means
        // a step of 0.
        StartRoutine(PerfectSpeedChange(k < steps.size() ? steps[k] : 0.0f));
    }
}

// Shows the pass effect on the wall just left. It borrows a pooled object, which PassDoorFx hands
// back when it has played, so nothing is kept here.
void Player::ExitFx(int index) {
    if (isRun) {
        return;
    }
    if (perfectNum == -100) {
        perfectNum = 0;  // the first wall after a sprint counts nothing and shows nothing
        return;
    }
    if (!IsDoorActive(index)) {
        return;
    }
    CacheManager* cache = GameManager::Instance != nullptr ? GameManager::Instance->cacheManager : nullptr;
    // Effects are pooled under the wall's element id, which is its type number plus 1: type 3 uses
    // pool 4. Passing true skips the hole reset that track parts need.
    engine::GameObject* fx = cache != nullptr ? cache->Get(DoorType(index) + 1, true) : nullptr;
    if (fx == nullptr) {
        return;
    }
    const engine::GameObject* door = DoorAt(index);
    fx->transform().SetPosition(door->transform().position());
    fx->transform().SetRotation(door->transform().rotation());
    if (PassDoorFx* pass = fx->GetComponent<PassDoorFx>()) {
        pass->Show();
    }
}

// Starts the crash and sets two timers: StopPerfect clears the camera value after the configured
// delay, and StopCrash ends the crash after 1.2 seconds. Further hits in between are ignored
// through `isCrash`.
void Player::StartCrash(int doorNum) {
    if (isCrash) {
        return;
    }
    // Running speed changes, such as the one started after a wall, must end here, or they would
    // overwrite the slow backward speed set below.
    StopAllRoutines();
    CrashFlurry(doorNum);
    AudioManager::Play(SoundIds::Game_hit);
    CameraPass();
    perfectNum = 0;
    RefreshHud();
    if (AnimatorController* anim = animatorController.Get()) {
        anim->TurnOffUpLayer(0.3f);
        anim->SetRdAnim();
        anim->PlayHit();
    }
    isCrash = true;
    // The runner slides back without turning.
    if (engine::SplineFollower* f = follower.Get()) {
        f->followSpeed = 2.0f;
        f->direction = engine::SplineFollower::Direction::Backward;
        f->applyRotation = false;
    }
    if (FxManager::Instance != nullptr) {
        FxManager::Instance->ShowStar();
    }
    Invoke("StopPerfect", GlobalCsv::Get().cameraDelay, [this] { StopPerfect(); });
    Invoke("StopCrash", 1.2f, [this] { StopCrash(); });
}

void Player::StopPerfect() {
    if (GameCamera::Instance != nullptr) {
        GameCamera::Instance->desPerfectNum = 0;
    }
}

// Reverses the crash state set by StartCrash: upper animation layer, stars and flag. InitSpeed
// comes last, once `isCrash` is false again.
void Player::StopCrash() {
    if (AnimatorController* anim = animatorController.Get()) {
        anim->TurnOnUpLayer(0.3f);
        anim->ResetAnim();
    }
    if (FxManager::Instance != nullptr) {
        FxManager::Instance->HideStar();
    }
    isCrash = false;
    InitSpeed(2);
}

// Logs up to two events for a crash. The first says which wall was hit and how; the second names
// the obstacle before it, a hole if one is noted, otherwise the last wall entered.
void Player::CrashFlurry(int doorNum) {
    // `enterDoor` is the next wall not yet entered, hence the one the runner has just hit.
    const int e = enterDoor;
    // Without an animator the ratio is 0.5, which reads as a side hit for type 1 and as a hit from
    // above for type 4.
    const float ratio = animatorController ? animatorController->ratio : 0.5f;
    std::string name;
    std::string value;
    switch (doorNum) {
        case 0:
            name = value = "Door0_up";
            break;
        case 1:
            name = value = ratio < 0.2f ? "Door1_up" : "Door1_side";
            break;
        case 2:
            name = value = "Door1_up";
            break;
        // Finds the place within a triple from the flags. With walls 4, 5 and 6 as a triple, 5 has
        // no reduce flag and gives Door5_2, 4 has no key flag and gives Door5_1, and 6 follows a
        // wall without a reduce flag and gives Door5_3. The middle wall lacks the key flag as
        // well, so the reduce flag has to be tested first.
        case 3:
            // Past the last wall there is no flag entry to read: the crash counts as a plain Door3.
            if (e >= doorAllNum) {
                name = value = "Door3_side";
            } else if (!ReduceFlag(e)) {
                name = "Door5_side";
                value = "Door5_2";
            } else if (!KeyFlag(e)) {
                name = "Door5_side";
                value = "Door5_1";
            } else if (e >= 1 && !ReduceFlag(e - 1)) {
                name = "Door5_side";
                value = "Door5_3";
            } else {
                name = value = "Door3_side";
            }
            break;
        case 4:
            name = value = ratio < 0.8f ? "Door4_up" : "Door4_side";
            break;
        default:
            break;
    }
    if (!name.empty()) {
        Platform::FlurryLogEventMap(FlurryTitle::Count_hit, name, value);
    }
    const int holeNum = GameManager::Instance != nullptr ? GameManager::Instance->holeNum : -1;
    if (holeNum == -1) {
        // At the first wall there is no earlier one to name, so the second event is left out.
        if (e > 0) {
            Platform::FlurryLogEventMap(FlurryTitle::Count_hit, name, fmt::format("Door{}", DoorType(e - 1)));
        }
    } else {
        Platform::FlurryLogEventMap(FlurryTitle::Count_hit, name, fmt::format("Hole{}", holeNum));
    }
}

// Freezes the run after a fall. Routines are stopped first, so that no speed change goes on
// working on a follower that is switched off.
void Player::StartFail() {
    StopAllRoutines();
    AudioManager::Play(SoundIds::Game_drop);
    AudioManager::Stop(SoundIds::Bgm1);
    // The fallen runner stays where it is until a retry puts it back.
    if (engine::SplineFollower* f = follower.Get()) {
        f->SetEnabled(false);
    }
    if (engine::GameObject* model = playerObj.Get()) {
        model->transform().localPosition = glm::vec3(0.0f);
    }
    HideShadow();
    // Walls already passed are switched off at once, without waiting for the delayed hiding begun
    // in ExitPassedDoor.
    for (int i = 0; i < passedDoor; ++i) {
        if (engine::GameObject* door = DoorAt(i)) {
            door->SetActive(false);
        }
    }
}

// Puts the runner back on the path at the retry point and resets the hole. GetRetryRatio reads the
// hole's position, so it is called before ResetHole touches the hole.
void Player::Retry() {
    isJump = false;
    isJumpAnim = false;
    if (AnimatorController* anim = animatorController.Get()) {
        anim->Retry();
    }
    if (GameCamera::Instance != nullptr && GameCamera::Instance->cameraBehaviour) {
        GameCamera::Instance->cameraBehaviour->Switch3RD(-1);
    }
    if (engine::SplineFollower* f = follower.Get()) {
        f->SetPercent(GetRetryRatio());
    }
    if (GameManager::Instance != nullptr) {
        if (Hole* hole = GameManager::Instance->hole.Get()) {
            hole->ResetHole();
        }
    }
    for (int i = 0; i < passedDoor; ++i) {
        if (engine::GameObject* door = DoorAt(i)) {
            door->SetActive(false);
        }
    }
}

// Gives the restart place as a fraction of the path. Before the first wall it is 0.05, otherwise
// the place of the last wall passed, or a point before the hole when the hole lies aside from that
// wall. Sample 41 stands at 0.42 of the path, so the hole branch returns 0.41 for it.
double Player::GetRetryRatio() const {
    if (passedDoor <= 0) {
        return 0.05;
    }
    const WorldGenerator* world = World();
    const int last = passedDoor - 1;
    const double doorRatio = world != nullptr && last < static_cast<int>(world->doorRatio.size())
                                 ? static_cast<double>(world->doorRatio[static_cast<size_t>(last)])
                                 : 0.05;
    const Hole* hole = GameManager::Instance != nullptr ? GameManager::Instance->hole.Get() : nullptr;
    const engine::GameObject* door = DoorAt(last);
    if (hole == nullptr || door == nullptr || world == nullptr) {
        return doorRatio;
    }
    const engine::Transform& h = hole->transform();
    // Along a stretch running in z, wall and hole share their x. A difference above 1 means the
    // track has turned in between or runs sideways, and the wall would be too far back or on
    // another stretch.
    if (std::abs(door->transform().position().x - h.position().x) <= 1.0f) {
        return doorRatio;
    }
    // One hundredth of the path before the sample nearest to the point 12 units before the hole.
    return static_cast<double>(world->GetClosestIndex(h.position() - h.forward() * 12.0f)) / 100.0;
}

// Routines are stopped before ShowRunChange starts; in the reverse order the new routine would be
// stopped too.
void Player::WinGame() {
    StopAllRoutines();
    if (isRun) {
        StartRoutine(ShowRunChange(true));
    }
    CameraPass();
    if (AnimatorController* anim = animatorController.Get()) {
        anim->MainActorFade(MyAnimName::StopC, 0.2f);
    }
}
