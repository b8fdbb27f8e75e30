// AnimatorController: pose from drags, box from the Box table, variants, idle, hit and the ragdoll.
#include "game/runner/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SystemInfo.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/spline/SplineFollower.h"
#include "game/data/Box.h"
#include "game/data/CsvUtils.h"
#include "game/flow/Current.h"
#include "game/flow/GameManager.h"
#include "game/obstacles/Hole.h"
#include "game/progress/LocalDataManager.h"
#include "game/runner/MyAnimName.h"
#include "game/runner/Player.h"
#include "game/ui/screens/HandItem.h"
#include "game/ui/shell/ShellManager.h"

namespace {

// Parameter names are fixed, so they are spelled out once instead of composed per call.
constexpr std::string_view kBlend = "Blend";
// Indexed by the quarter of the ratio: entry 0 serves 0 to 0.25, entry 3 serves 0.75 to 1.
constexpr std::array<std::string_view, 4> kSubBlend{"Blend2", "Blend3", "Blend4", "Blend5"};
// Two names per groupMax entry: entry g writes 2g and 2g + 1, so these eight serve at most four
// entries.
constexpr std::array<std::string_view, 8> kGroup{"Group0", "Group1", "Group2", "Group3",
                                                 "Group4", "Group5", "Group6", "Group7"};
constexpr std::array<std::string_view, 4> kHit{"beHit01", "beHit02", "beHit03", "beHit04"};
// Stops the build if the first spelled-out name no longer begins with MyAnimName::Hit.
static_assert(kHit[0].substr(0, 6) == MyAnimName::Hit);

// Eleven rows cover the ratio from 0 to 1 in steps of 0.1.
constexpr int kBoxRows = 11;
// The idle timer starts here rather than at 0, so the first idle variation comes after about half
// a second and later ones about five seconds apart.
constexpr float kIdleFirst = 4.5f;
constexpr float kIdleEvery = 5.0f;
constexpr float kVariantEvery = 20.0f;
constexpr float kHandIdle = 5.0f;
constexpr float kPlaySpeed = 0.8f;
constexpr float kDpiScale = 72.4f;
constexpr float kSpeedMin = 0.05f;
constexpr float kSpeedMax = 0.25f;
// `speed` was tuned on drags scaled by the frame time, at 60 frames a second. The pose follows the
// finger's travel with that feel, so a drag means the same at any frame rate; `speed` already turns
// pixels into the finger's real travel through the screen's density, so the screen's width is not
// counted again.
constexpr float kTunedFrameTime = 1.0f / 60.0f;
// An index into rigidboys, so it depends on the order in which Start finds the bodies under the
// runner.
constexpr int kPushedBody = 8;
constexpr float kPushTime = 1.0f;
constexpr float kPushAcceleration = 150.0f;

// A curve that runs straight between its points, so the box is exact wherever the table is linear.
engine::AnimationCurve Polyline(const std::vector<glm::vec2>& points) {
    std::vector<engine::Keyframe> keys;
    keys.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        // Points that share an x give slope 0 instead of a division by zero.
        auto slope = [&](size_t a, size_t b) {
            const float dt = points[b].x - points[a].x;
            return dt > 0.0f ? (points[b].y - points[a].y) / dt : 0.0f;
        };
        // Each key enters with the slope of the segment before it and leaves with that of the
        // segment after. For (0, 1), (0.1, 1.2), (0.2, 1.2) the middle key has 2 in and 0 out. The
        // end keys reuse their only segment's slope, and a lone point is flat.
        const float in = i > 0 ? slope(i - 1, i) : (points.size() > 1 ? slope(0, 1) : 0.0f);
        const float out = i + 1 < points.size() ? slope(i, i + 1) : in;
        keys.push_back({points[i].x, points[i].y, in, out});
    }
    return engine::AnimationCurve(keys);
}

}  // namespace

void AnimatorController::Start() {
    engine::GameObject& self = gameObject();
    box = self.FindChild("Box");
    line = self.FindChild("Line");
    if (line) {
        line->SetActive(false);
    }
    if (box) {
        // Keeps the scene's own size for the z axis, and for an axis whose curve turns out empty.
        boxScale = box->transform().localScale;
    } else {
        engine::Log::Warning("AnimatorController on {}: no child \"Box\"; the pose box is not sized",
                             self.name());
    }

    player = GetComponent<Player>();
    animator = player ? player->animator : nullptr;

    MainActorPlay(MyAnimName::UIIdle0);
    fTime = kIdleFirst;
    isIdle = true;

    std::vector<engine::Rigidbody*> bodies;
    self.GetComponentsInChildren<engine::Rigidbody>(bodies, false);
    // The three lists share one index per body, and RestoreBodies relies on that. The poses stored
    // here are the ones each fall and each reset starts from.
    rigidboys.clear();
    pos.clear();
    rot.clear();
    for (engine::Rigidbody* body : bodies) {
        rigidboys.emplace_back(body);
        pos.push_back(body->transform().localPosition);
        rot.push_back(body->transform().localRotation);
        for (engine::Collider* c : body->gameObject().GetComponents<engine::Collider>()) {
            c->SetEnabled(false);
        }
        // Kinematic while the animator drives the bones, so physics never fights the animation.
        body->SetKinematic(true);
    }

    BuildBoxCurves();

    // SetRdAnim does nothing while this is false, so it is raised to get the first draw.
    isChangeAnimator = true;
    SetRdAnim();
    SetSpeedByDpi();
}

void AnimatorController::BuildBoxCurves() {
    std::vector<glm::vec2> widths;
    std::vector<glm::vec2> heights;
    int missing = 0;
    for (int k = 0; k < kBoxRows; ++k) {
        // Row ids start at 1: k = 3 reads row 4 and places it at ratio 0.3.
        const Box* row = CsvUtils::GetBox(k + 1);
        if (row == nullptr) {
            // The neighbouring points are then joined by a straight line across the gap. With no
            // rows at all the curves stay empty and SetBox leaves the size alone.
            ++missing;
            continue;
        }
        const float r = static_cast<float>(k) * 0.1f;
        widths.emplace_back(r, row->width);
        heights.emplace_back(r, row->height);
    }
    if (missing > 0) {
        engine::Log::Error("AnimatorController: {} of the {} Box rows are missing; the box skips them",
                           missing, kBoxRows);
    }
    curveX = Polyline(widths);
    curveY = Polyline(heights);
}

void AnimatorController::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    // Time since the last drag that reached the animation; PlayHit uses it to decide whether to
    // show the hand again.
    handTime += dt;
    if (isIdle) {
        fTime += dt;
        if (fTime > kIdleEvery) {
            fTime = 0.0f;
            MainActorFade(engine::Random::Range(0, 2) == 0 ? MyAnimName::UIIdle2 : MyAnimName::UIIdle1, 0.2f);
        }
    }
    if (!isChangeAnimator) {
        blendTime += dt;
        if (blendTime > kVariantEvery) {
            // Only permits a new draw; the variants change at the next SetRdAnim call.
            isChangeAnimator = true;
        }
    }
}

// Fetches the animator from the player again when the stored one is missing. The result can still
// be null, so callers check it.
engine::Animator* AnimatorController::Anim() {
    if (!animator && player && player->animator) {
        animator = player->animator;
    }
    return animator.Get();
}

void AnimatorController::StartMove() {
    if (line) {
        line->transform().localPosition = glm::vec3(0.0f);
    }
    // Read once per start. OnDrag and PlayHit leave the hand alone on level 1.
    level = LocalDataManager::GetLocalData(LocalDataType::Level, 1);
    // Stops LateUpdate from fading to an idle animation during the run.
    isIdle = false;
    ratio = 0.5f;
    PlayBlend(0.5f);
    MainActorPlay(MyAnimName::Trans);
}

void AnimatorController::OnDrag(const glm::vec2& dir) {
    if (!std::isfinite(dir.x) || !std::isfinite(dir.y)) {
        return;  // a broken event must not poison the ratio
    }
    // Sideways travel counts double: (3, 5) is horizontal because 6 > 5, while (3, 6) is not.
    const bool horizontal = std::abs(dir.x) * 2.0f > std::abs(dir.y);
    if (horizontal) {
        ratio = std::clamp(ratio + dir.x * RatioPerPixel(), 0.0f, 1.0f);
        SetBox(ratio);
    }
    // Crashing, starting or airborne: the box follows the finger, the animation waits.
    if (player && (player->isCrash || player->isStartMove || player->isJumpAnim)) {
        // The new ratio is already stored, so ResetAnim can bring the animation up to it later.
        // The hand and its timer are left untouched.
        return;
    }
    // Vertical drags count as activity too, although they don't change the pose.
    handTime = 0.0f;
    if (level > 1) {
        if (HandItem* hand = CurrentHand(); hand != nullptr && hand->IsShown()) {
            hand->Hide();
        }
    }
    if (horizontal) {
        PlayBlend(ratio);
    }
}

float AnimatorController::RatioPerPixel() const {
    // With speed 0.181 a pixel is worth about 0.003, so a drag of 100 pixels moves the ratio by
    // about 0.3.
    return speed * kTunedFrameTime;
}

// Applies one ratio to the box, the main blend and the quarter blends together, so the box and the
// pose agree. It leaves the ratio member alone; callers set that themselves.
void AnimatorController::PlayBlend(float r) {
    SetBox(r);
    if (engine::Animator* a = Anim()) {
        a->SetFloat(kBlend, r);
    }
    GetNewBlendRatio(r);
    if (engine::Animator* a = Anim()) {
        // Any other playback speed lasts only until the next call.
        a->speed = kPlaySpeed;
    }
}

void AnimatorController::SetBox(float r) {
    // An axis without table points keeps its size rather than collapsing to zero.
    if (curveX.length() > 0) {
        boxScale.x = curveX.Evaluate(r);
    }
    if (curveY.length() > 0) {
        boxScale.y = curveY.Evaluate(r);
    }
    if (box) {
        box->transform().localScale = boxScale;
    }
}

// Splits the ratio into quarters and rescales the one that holds it to 0 to 1, with the other
// three at 0. For 0.6, b is 2 and Blend4 gets (0.6 - 0.5) * 4 = 0.4. A border belongs to the lower
// quarter: 0.25 sets Blend2 to 1.
void AnimatorController::GetNewBlendRatio(float r) {
    int b = 0;
    // The negated test matters: it is true for a value that is not a number, so b runs to 4, where
    // a plain greater-than would stop at 0.
    while (b < 4 && !(r <= static_cast<float>(b + 1) * 0.25f)) {
        ++b;
    }
    if (b == 4) {
        return;  // above 1 (or not a number): no quarter holds it
    }
    engine::Animator* a = Anim();
    if (a == nullptr) {
        return;
    }
    for (int j = 2; j <= 5; ++j) {
        a->SetFloat(kSubBlend[static_cast<size_t>(j - 2)],
                    j == b + 2 ? (r - 0.25f * static_cast<float>(b)) * 4.0f : 0.0f);
    }
}

void AnimatorController::ResetAnim() {
    PlayBlend(ratio);
}

void AnimatorController::SetRdAnim() {
    if (!isChangeAnimator) {
        return;
    }
    isChangeAnimator = false;
    blendTime = 0.0f;
    engine::Animator* anim = Anim();
    for (size_t g = 0; g < groupMax.size(); ++g) {
        // At least 1, because n is the divisor of the remainder below.
        const int n = std::max(groupMax[g], 1);
        const int a = engine::Random::Range(0, n);
        // An offset from 1 to n - 1 makes the second index differ from the first: n = 4, a = 3, c
        // = 2 gives 3 and 1. With n = 1 the remainder is 0 whatever c is.
        const int c = engine::Random::Range(1, n);
        if (anim != nullptr) {
            anim->SetFloat(kGroup[2 * g], GetRandomIndexRatio(a));
            anim->SetFloat(kGroup[2 * g + 1], GetRandomIndexRatio((a + c) % n));
        }
    }
}

float AnimatorController::GetRandomIndexRatio(int rd) {
    switch (rd) {
        case 0:
            return 0.0f;
        case 1:
            return 0.33f;
        case 2:
            return 0.66f;
        default:
            return 1.0f;
    }
}

void AnimatorController::SetSpeedByDpi() {
    const float dpi = engine::SystemInfo::Current().screenDpi;
    // Written as a negation so that a density that is not a number is refused along with zero and
    // negative ones.
    if (!(dpi > 0.0f) || !std::isfinite(dpi)) {
        engine::Log::Warning("AnimatorController: screen density {} is unknown; drag sensitivity stays {}",
                             dpi, speed);
        return;
    }
    // A denser screen gives less ratio per pixel: 400 dpi gives 0.181. Below about 290 dpi the
    // upper limit holds, above 1448 the lower.
    speed = std::clamp(kDpiScale / dpi, kSpeedMin, kSpeedMax);
}

void AnimatorController::MainActorPlay(std::string_view str) {
    MainActorPlay(str, -1);
}

void AnimatorController::MainActorPlay(std::string_view str, int layer) {
    if (engine::Animator* a = Anim()) {
        a->Play(str, layer);
    }
}

void AnimatorController::MainActorFade(std::string_view str, float time) {
    if (engine::Animator* a = Anim()) {
        a->CrossFade(str, time);
    }
}

void AnimatorController::TurnOnUpLayer(float time) {
    // Once the run is in its end state the upper layer is not started again; TurnOffUpLayer has no
    // such check and can still blank it.
    if (player && player->isEndState) {
        return;
    }
    if (engine::Animator* a = Anim()) {
        a->CrossFade(MyAnimName::BlendTree, time, upLayer);
    }
}

void AnimatorController::TurnOffUpLayer(float time) {
    if (engine::Animator* a = Anim()) {
        a->CrossFade(MyAnimName::Blank, time, upLayer);
    }
}

void AnimatorController::RunStop() {
    if (engine::Animator* a = Anim()) {
        a->CrossFade(MyAnimName::BlendTree, 0.3f);
    }
}

void AnimatorController::PlayHit() {
    // The timer is not reset here, so each later hit asks for the hand again until a drag gets
    // through OnDrag.
    if (level > 1 && handTime > kHandIdle) {
        if (HandItem* hand = CurrentHand()) {
            hand->Show();
        }
    }
    // Must stay within 1 to 4, since n - 1 indexes kHit.
    const int n = engine::Random::Range(1, 5);
    MainActorFade(kHit[static_cast<size_t>(n - 1)], 0.2f);
}

void AnimatorController::StartFail(Hole* hole) {
    GameManager* gm = GameManager::Instance;
    if (gm != nullptr) {
        // Stored before gm->StartFail() runs, so the hole is in place by then. The ragdoll falls
        // even without a GameManager.
        gm->hole = hole;
    }
    RagdollShow();
    if (gm != nullptr) {
        gm->StartFail();
    }
}

void AnimatorController::RestoreBodies(bool ragdoll) {
    for (size_t i = 0; i < rigidboys.size(); ++i) {
        engine::Rigidbody* body = rigidboys[i].Get();
        if (body == nullptr) {
            continue;
        }
        // Walked in place: a fall mid-run collects nothing on the heap.
        body->gameObject().ForEachComponent<engine::Collider>(
            [ragdoll](engine::Collider* c) { c->SetEnabled(ragdoll); });
        body->transform().localPosition = pos[i];
        body->transform().localRotation = rot[i];
        // Dynamic only while the animator is off: then physics owns the bones, never both at once.
        if (ragdoll) {
            // Released before the speeds are cleared, while the way back holds the body only
            // afterwards, so a fallen body is still dynamic when its speed is zeroed.
            body->SetKinematic(false);
        }
        body->SetVelocity(glm::vec3(0.0f));
        body->SetAngularVelocity(glm::vec3(0.0f));
        if (!ragdoll) {
            body->SetKinematic(true);
        }
    }
}

void AnimatorController::RagdollShow() {
    isRagdoll = true;
    if (engine::Animator* a = Anim()) {
        // The animator goes off before RestoreBodies hands the bones to physics; RagdollReset
        // undoes the two in the opposite order.
        a->SetEnabled(false);
    }
    if (player && player->follower) {
        player->follower->SetEnabled(false);
    }
    RestoreBodies(true);
    // A second fall replaces a push still under way, so two never add up.
    StopRoutine(m_LastForce);
    m_LastForce = StartRoutine(LastForce());
}

engine::Routine AnimatorController::LastForce() {
    float t = 0.0f;
    while (t < kPushTime) {
        t += engine::Time::deltaTime();
        // Needs at least nine bodies; with fewer the routine runs its time without pushing.
        if (rigidboys.size() > kPushedBody) {
            if (engine::Rigidbody* body = rigidboys[kPushedBody].Get()) {
                // Applied once a frame. Time is added first, so the last push falls in the frame
                // that reaches one second.
                body->AddForce(kPushAcceleration * transform().forward(), engine::ForceMode::Acceleration);
            }
        }
        co_await engine::NextFrame{};
    }
}

// Ends the push before the bodies are put back, so no force acts on them afterwards. The follower
// that RagdollShow disabled is not enabled here.
void AnimatorController::RagdollReset() {
    isRagdoll = false;
    StopRoutine(m_LastForce);
    m_LastForce = 0;
    RestoreBodies(false);
    if (engine::Animator* a = Anim()) {
        a->SetEnabled(true);
    }
}

void AnimatorController::Retry() {
    // Comes first so that the animator is running again when PlayBlend gives it the centred pose.
    RagdollReset();
    ratio = 0.5f;
    PlayBlend(0.5f);
}
