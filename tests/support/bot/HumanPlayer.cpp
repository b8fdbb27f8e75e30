/*
 * Plays the game as a person would: it sees the track through the camera, waits a reaction time,
 * then drags a thumb that eases, drifts and jitters. Play drives it each frame: it fills the
 * sights from ReadTrack when there are none, finds the obstacle ahead, marks what Readable lets it
 * see, and hands that obstacle to Plan, which sets an aim and a start time that Drag then works
 * towards. Sights are placed by percent along the spline, the same scale as the follower's
 * position. BeginRun has to come before a new run, since the sights are otherwise kept.
 */
#include "tests/support/bot/HumanPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <glm/gtc/matrix_transform.hpp>

#include "content/track/BridgeTemplates.h"
#include "content/track/SilhouetteBox.h"
#include "content/track/WallKind.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/spline/SplineComputer.h"
#include "engine/spline/SplineFollower.h"
#include "game/camera/GameCamera.h"
#include "game/flow/GameManager.h"
#include "game/obstacles/Door.h"
#include "game/obstacles/Hole.h"
#include "game/runner/AnimatorController.h"
#include "game/runner/Player.h"
#include "game/track/WorldGenerator.h"
#include "tests/support/bot/UiProbe.h"

namespace test {
namespace {

// Null when there is no manager or no player yet, so callers check it before each use.
Player* TheRunner() {
    GameManager* manager = GameManager::Instance;
    return manager != nullptr ? manager->player.Get() : nullptr;
}

// The smallest relative difference, in width and in height, between kind k's opening and the next
// taller and next wider kinds.
glm::vec2 NeighbourDifference(int k) {
    const content::WallKind& self = content::WallKind::Get(k);
    glm::vec2 d(1e9f);
    for (int n : {k - 1, k + 1}) {
        // The first and last kinds have a neighbour on one side only.
        if (n < 0 || n >= content::WallKind::kCount) {
            continue;
        }
        const content::WallKind& other = content::WallKind::Get(n);
        // Relative to this kind's own size: a width of 2.0 beside widths of 1.8 and 2.5 gives 0.1
        // and 0.25, and 0.1 is kept.
        d.x = std::min(d.x, std::abs(other.W - self.W) / self.W);
        d.y = std::min(d.y, std::abs(other.H - self.H) / self.H);
    }
    return d;
}

}  // namespace

// All random draws come from the one generator, so the order of draws matters to a seeded run. The
// trace switch looks only at whether the variable is set, not at its value.
HumanPlayer::HumanPlayer(Limits limits, uint32_t seed)
    : m_Limits(limits), m_Rng(seed ^ 0x68756d61u), m_Trace(std::getenv("CONTOUR_BOT_TRACE") != nullptr) {}

// The kind comes from the name of the hole's parent object, looked up among the bridge templates;
// -1 when there is no parent or no template of that name.
int HumanPlayer::HoleKind(const Hole& hole) {
    const engine::GameObject* bridge = hole.gameObject().parent();
    const auto* bridgeKind =
        bridge != nullptr ? content::BridgeTemplates::Find(ui::BaseName(*bridge)) : nullptr;
    return bridgeKind != nullptr ? bridgeKind->wallKind : -1;
}

// Clearing the sights makes the next Play read the track anew, and a current index of -1 makes its
// first obstacle count as a change. Negative times mean "not set" here.
void HumanPlayer::BeginRun() {
    m_Sights.clear();
    m_Current = -1;
    m_Planned = false;
    m_AimKind = -1;
    m_WasBack = false;
    m_LastHere = -1.0;
    m_Stroke = false;
    m_DownAt = -1.0;
    m_CueAt = engine::Time::time();
}

void HumanPlayer::ReadTrack() {
    m_Sights.clear();
    GameManager* manager = GameManager::Instance;
    WorldGenerator* world = manager != nullptr ? manager->worldGenerator : nullptr;
    engine::SplineComputer* path = manager != nullptr ? manager->splineComputer.Get() : nullptr;
    // The sights stay empty on this path, so Play tries again on its next call. The length check
    // also guards the division below.
    if (world == nullptr || path == nullptr || path->CalculateLength() <= 0.0) {
        return;
    }
    // One world unit as a share of the path: on a path 200 long it is 0.005, so a margin in units
    // becomes a percent.
    const double unit = 1.0 / path->CalculateLength();
    for (const engine::Ref<engine::GameObject>& ref : world->doorList) {
        engine::GameObject* wall = ref.Get();
        const Door* door = wall != nullptr ? wall->GetComponent<Door>() : nullptr;
        if (door == nullptr) {
            continue;
        }
        const double at = path->Project(wall->transform().position());
        // A wall is a single point on the path, so the margin widens it both ways; a hole has its
        // own start and end and gets the margin only at the far end.
        m_Sights.push_back({ref, door->doorNum, false, at - kWallClear * unit, at + kWallClear * unit});
    }
    // Bridges are pooled: the placed ones are the active holes anywhere under the game manager.
    std::vector<Hole*> holes;
    manager->gameObject().GetComponentsInChildren<Hole>(holes);
    for (Hole* hole : holes) {
        const int kind = HoleKind(*hole);
        const engine::GameObject* start = hole->start.Get();
        const engine::GameObject* end = hole->end.Get();
        if (kind < 0 || start == nullptr || end == nullptr) {
            continue;
        }
        m_Sights.push_back({engine::Ref<engine::GameObject>(&hole->gameObject()), kind, true,
                            path->Project(start->transform().position()),
                            path->Project(end->transform().position()) + kHoleClear * unit});
    }
    // Walls and holes were gathered separately, and Play takes the first sight not yet cleared as
    // the one ahead, so they must be in track order.
    std::sort(m_Sights.begin(), m_Sights.end(),
              [](const Sight& a, const Sight& b) { return a.from < b.from; });
}

// An opening can be read when its centre is in the frame and its size differs from the nearest
// kinds by enough pixels. Sizes are measured in the fixed design frame, so the answer does not
// depend on the real screen size.
bool HumanPlayer::Readable(const Sight& s, const engine::Camera& camera) const {
    const engine::GameObject* object = s.object.Get();
    if (object == nullptr || !object->activeInHierarchy()) {
        return false;
    }
    const content::WallKind& kind = content::WallKind::Get(s.kind);
    const engine::Transform& t = object->transform();
    // The opening stands on the wall's base line, W wide and H tall, in the wall's plane.
    const glm::vec3 base = t.position();
    const glm::vec3 right = t.right() * (0.5f * kind.W);
    const glm::vec3 up = t.up() * kind.H;
    const glm::mat4 toClip = camera.ProjectionMatrix(kFrameWidth / kFrameHeight) * camera.ViewMatrix();
    bool inFront = true;
    auto frame = [&](const glm::vec3& world) {
        const glm::vec4 clip = toClip * glm::vec4(world, 1.0f);
        // Dividing by w is meaningless for a point at or behind the near plane. The flag is
        // checked only after all the points are projected, so one such point rejects the whole
        // opening.
        if (clip.w <= camera.nearClipPlane) {
            inFront = false;
            return glm::vec2(0.0f);
        }
        return glm::vec2((clip.x / clip.w * 0.5f + 0.5f) * kFrameWidth,
                         (clip.y / clip.w * 0.5f + 0.5f) * kFrameHeight);
    };
    const glm::vec3 middle = base + 0.5f * up;
    const glm::vec2 centre = frame(middle);
    const float width = glm::length(frame(middle + right) - frame(middle - right));
    const float height = glm::length(frame(base + up) - frame(base));
    if (!inFront || centre.x < 0.0f || centre.x > kFrameWidth || centre.y < 0.0f || centre.y > kFrameHeight) {
        return false;
    }
    const glm::vec2 diff = NeighbourDifference(s.kind);
    // Either dimension is enough to tell kinds apart: 100 pixels wide with a width difference of
    // 0.1 gives 10 pixels to see.
    return std::max(width * diff.x, height * diff.y) >= kReadPixels;
}

// Works from the box as it is shown rather than from the pose's own ratio, which is the fallback
// when there is no box or its width gives a negative result. Without a runner it answers the
// middle pose, 0.5.
float HumanPlayer::DrawnPose() const {
    Player* player = TheRunner();
    AnimatorController* pose = player != nullptr ? player->animatorController.Get() : nullptr;
    if (pose == nullptr) {
        return 0.5f;
    }
    // The silhouette box is drawn at the pose's width: invert the Box table's widths.
    if (const engine::GameObject* box = pose->box.Get()) {
        // The small addition keeps a width that rounding left just under a table entry from
        // missing it.
        const float r = content::SilhouetteBox::MaxRatioForWidth(box->transform().localScale.x + 1e-5f);
        if (r >= 0.0f) {
            return std::clamp(r, 0.0f, 1.0f);
        }
    }
    return pose->ratio;
}

// Turns a sight into an aim with a random error, fixed until the kind changes or a crash resets
// it.
void HumanPlayer::Plan(const Sight& s, double cueAt) {
    m_Planned = true;
    if (s.kind == m_AimKind) {
        return;  // the same shape again: hold the pose already aimed at
    }
    const float error = m_Limits.poseError > 0.0f ? std::uniform_real_distribution<float>(
                                                        -m_Limits.poseError, m_Limits.poseError)(m_Rng)
                                                  : 0.0f;
    m_AimKind = s.kind;
    m_Aim = std::clamp(content::WallKind::Get(s.kind).pose + error, 0.0f, 1.0f);
    // Reaction runs from the later of reading the shape and the cue: read at 2.0, cue at 3.0 and a
    // reaction of 0.25 start the drag at 3.25.
    m_DragAt = std::max(s.readAt, cueAt) + m_Limits.reaction;
    m_Stroke = false;
}

// The touch position and state belong to the caller and carry over between frames.
void HumanPlayer::Play(glm::vec2& touch, bool& touching) {
    Player* player = TheRunner();
    GameManager* manager = GameManager::Instance;
    engine::SplineFollower* follower = player != nullptr ? player->follower.Get() : nullptr;
    if (follower == nullptr || manager == nullptr) {
        return;
    }
    if (m_Sights.empty()) {
        ReadTrack();
    }
    const double now = engine::Time::time();
    const double here = follower->GetPercent();

    // The obstacle ahead: the first one the runner is not yet through.
    int current = static_cast<int>(m_Sights.size());
    // When every sight is cleared, the index stays at the size of the list, and the checks below
    // then plan nothing new.
    for (size_t i = 0; i < m_Sights.size(); ++i) {
        if (m_Sights[i].clearAt > here) {
            current = static_cast<int>(i);
            break;
        }
    }
    if (current != m_Current) {
        m_Current = current;
        m_CueAt = now;  // the runner came out on the far side of the last one: a sight, not a counter
        m_Planned = false;
    }
    // What the eyes can read this frame: the obstacle ahead and the two after it.
    const GameCamera* gameCamera = GameCamera::Instance;
    const engine::Camera* camera = gameCamera != nullptr ? gameCamera->MainCamera.Get() : nullptr;
    if (camera != nullptr) {
        for (size_t i = static_cast<size_t>(current);
             i < m_Sights.size() && i < static_cast<size_t>(current) + 3; ++i) {
            // Only the first reading sets the time, so a shape that leaves the view again stays
            // known.
            if (m_Sights[i].readAt < 0.0 && Readable(m_Sights[i], *camera)) {
                m_Sights[i].readAt = now;
                if (m_Trace) {
                    const engine::SplineComputer* path = manager->splineComputer.Get();
                    std::fprintf(
                        stderr, "[bot]   human reads %s %d at %.1f units ahead (fov %.0f)\n",
                        m_Sights[i].hole ? "hole" : "wall", m_Sights[i].kind,
                        (m_Sights[i].from - here) * (path != nullptr ? path->CalculateLength() : 0.0),
                        camera->fieldOfView);
                }
            }
        }
    }
    // A crash is seen as the runner bouncing back along the track. It shows the aim was wrong when the
    // pose had landed on it: aim afresh after a reaction. (A thumb still on its way goes on.)
    const bool back = m_LastHere >= 0.0 && here < m_LastHere;
    if (back && !m_WasBack && m_Planned && now >= m_DragAt &&
        std::abs(DrawnPose() - m_Aim) <= kAimTolerance) {
        // Forgetting the kind makes Plan draw a new error, where the same kind would otherwise
        // keep the old aim.
        m_AimKind = -1;
        m_Planned = false;
        m_CueAt = now;
    }
    m_WasBack = back;
    m_LastHere = here;

    // Comes after the reading step, so a shape first read in this frame can be planned in it.
    if (!m_Planned && current < static_cast<int>(m_Sights.size()) &&
        m_Sights[static_cast<size_t>(current)].readAt >= 0.0) {
        Plan(m_Sights[static_cast<size_t>(current)], m_CueAt);
    }
    // The aim outlives its obstacle: until another kind is planned, the thumb keeps correcting
    // towards it.
    if (m_AimKind >= 0 && now >= m_DragAt) {
        Drag(m_Aim, touch, touching);
    }
}

// Moves the thumb one frame towards the aim, steering by the drawn pose each time, so earlier
// drift or jitter in the result is corrected as it goes.
void HumanPlayer::Drag(float aim, glm::vec2& touch, bool& touching) {
    Player* player = TheRunner();
    AnimatorController* pose = player != nullptr ? player->animatorController.Get() : nullptr;
    if (pose == nullptr) {
        return;
    }
    const double now = engine::Time::time();
    const float gap = aim - DrawnPose();
    if (std::abs(gap) <= kAimTolerance) {
        m_Stroke = false;  // landed: the thumb rests
        return;
    }
    const float screenW = ui::ScreenWidth();
    const float screenH = ui::ScreenHeight();
    if (!touching) {
        // After a lift at the edge the thumb stays up until this time; a negative value means no
        // wait.
        if (m_DownAt >= 0.0 && now < m_DownAt) {
            return;
        }
        touch = {0.5f * screenW, 0.75f * screenH};
        engine::Input::PointerDown(touch);
        touching = true;
        m_DownAt = -1.0;
        m_Stroke = false;
        // The press takes a frame of its own; movement starts on the next call.
        return;
    }
    if (!m_Stroke) {
        // One slope per stroke, so the path leans steadily while the jitter below changes every
        // frame.
        m_Slope = std::uniform_real_distribution<float>(-kDriftSlope, kDriftSlope)(m_Rng);
        m_Stroke = true;
    }
    const float dt = std::max(engine::Time::deltaTime(), 1e-4f);
    const float gapPixels = std::abs(gap) / std::max(pose->RatioPerPixel(), 1e-6f);
    // Far from the aim the finger's top speed rules; near it the speed shrinks with the gap, and
    // the step is also capped at the gap so dx cannot overshoot.
    const float speed = std::min(kFingerSpeed * screenW, gapPixels / kFingerEase);
    const float dx = std::copysign(std::min(speed * dt, gapPixels), gap);
    const float dy =
        dx * m_Slope + std::uniform_real_distribution<float>(-kJitterPixels, kJitterPixels)(m_Rng);
    const glm::vec2 next = touch + glm::vec2(dx, dy);
    if (next.x < 0.05f * screenW || next.x > 0.95f * screenW || next.y < 0.55f * screenH ||
        next.y > 0.95f * screenH) {
        // At the side of the screen: lift the thumb; it goes down again in the middle after a moment.
        engine::Input::PointerUp(touch);
        // The lift happens at the last position sent, and the step that would have left the area
        // is dropped.
        touching = false;
        m_DownAt = now + kRegrip;
        return;
    }
    touch = next;
    engine::Input::PointerMove(touch);
}

// One line of state for a log: with no obstacle ahead it shows "none" and -1, and a read time
// below zero means not read yet.
std::string HumanPlayer::Describe() const {
    char text[160];
    const Sight* s = m_Current >= 0 && m_Current < static_cast<int>(m_Sights.size())
                         ? &m_Sights[static_cast<size_t>(m_Current)]
                         : nullptr;
    std::snprintf(text, sizeof text, "ahead=%s%d read=%.2f aim=%.3f kind=%d dragAt=%.2f drawn=%.3f",
                  s != nullptr ? (s->hole ? "hole" : "wall") : "none", s != nullptr ? s->kind : -1,
                  s != nullptr ? s->readAt : -1.0, m_Aim, m_AimKind, m_DragAt, DrawnPose());
    return text;
}

}  // namespace test
