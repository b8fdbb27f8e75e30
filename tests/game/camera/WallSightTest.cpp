// The runner stays in view at whole walls. Levels 1 to 24 are played by the perfect bot through the
// touch input, and in every frame of a run rays go from the camera to the runner's body (its skeleton's
// joints and the top of its head) through the real physics world. A ray is blocked where it meets a
// piece of a wall (a breakable wall or a bridge's hole wall) at a point that the piece's material draws
// opaque for this camera (engine::FadeModel, the CPU twin of the fading shaders); where the material
// fades the point away the ray goes on through the piece. The runner is hidden in a frame in which half
// of its points or more are blocked, and no run may keep it hidden for more than a tenth of a second.
//
// Outside the sprint a cleanly passed wall stays whole, and the running camera (4.2 up, 5.6 behind)
// looks at the runner through it until the lens has crossed it: drawn whole, such a wall hides the
// runner for about half a second after every pass, and for about a second after a triple wall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/FadeModel.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/camera/CameraBehaviour.h"
#include "game/camera/GameCamera.h"
#include "game/flow/GameManager.h"
#include "game/obstacles/Door.h"
#include "game/obstacles/Hole.h"
#include "game/progress/LocalDataManager.h"
#include "game/progress/LocalDataType.h"
#include "game/runner/AnimatorController.h"
#include "game/runner/Player.h"
#include "game/track/WorldGenerator.h"
#include "tests/support/GameHarness.h"
#include "tests/support/bot/RunBot.h"

namespace wallsighttest {

constexpr float kMaxHidden = 0.1f;    // seconds a run may keep the runner out of sight
constexpr float kHiddenShare = 0.5f;  // the share of blocked points that hides the runner
constexpr float kOpaqueKeep = 0.5f;   // a point whose material keeps this much of it blocks a ray
constexpr int kMaxPiecesPerRay = 16;  // colliders a ray is followed through

// The drawn surface of a collider's object: its own "Mesh" child's renderer, or, where that is off (a
// hole wall's pieces are drawn merged), the nearest enabled renderer above it.
const engine::MeshRenderer* DrawnBy(const engine::GameObject& piece) {
    for (size_t i = 0; i < piece.childCount(); ++i) {
        const engine::GameObject* child = piece.GetChild(i);
        if (const auto* renderer = child->GetComponent<engine::MeshRenderer>();
            renderer != nullptr && renderer->enabled() && child->activeInHierarchy()) {
            return renderer;
        }
    }
    for (const engine::GameObject* up = &piece; up != nullptr; up = up->parent()) {
        if (const auto* renderer = up->GetComponent<engine::MeshRenderer>();
            renderer != nullptr && renderer->enabled()) {
            return renderer;
        }
    }
    return nullptr;
}

// The wall a piece belongs to: a Door (a breakable wall) or a Hole (a bridge's hole wall) above it.
const engine::GameObject* WallOf(const engine::GameObject& piece) {
    for (const engine::GameObject* up = &piece; up != nullptr; up = up->parent()) {
        if (up->GetComponent<Door>() != nullptr || up->GetComponent<Hole>() != nullptr) {
            return up;
        }
    }
    return nullptr;
}

// Where a ray that entered a box collider at `entry` leaves it again (slab test in the box's frame).
float ExitDistance(const engine::BoxCollider& box, const glm::vec3& origin, const glm::vec3& dir,
                   float entry) {
    const glm::mat4 toLocal = glm::inverse(box.transform().WorldMatrix());
    const glm::vec3 o = glm::vec3(toLocal * glm::vec4(origin, 1.0f));
    const glm::vec3 d = glm::vec3(toLocal * glm::vec4(dir, 0.0f));
    const glm::vec3 half = 0.5f * box.size;
    float exit = 1e9f;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(d[axis]) < 1e-9f) {
            continue;
        }
        const float t0 = (-half[axis] - o[axis]) / d[axis];
        const float t1 = (half[axis] - o[axis]) / d[axis];
        exit = std::min(exit, std::max(t0, t1));
    }
    return exit < 1e8f ? std::max(exit, entry) : entry;
}

// Whether wall geometry drawn opaque lies between the camera and `target`; `wall` is then the wall.
bool Blocked(const glm::vec3& camera, const glm::vec3& target, const engine::GameObject** wall) {
    const glm::vec3 toTarget = target - camera;
    const float length = glm::length(toTarget);
    if (length < 1e-3f) {
        return false;
    }
    const glm::vec3 dir = toTarget / length;
    float travelled = 0.0f;
    for (int piece = 0; piece < kMaxPiecesPerRay; ++piece) {
        const glm::vec3 origin = camera + dir * travelled;
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(origin, dir, length - travelled, engine::LayerMask::everything, &hit)) {
            return false;
        }
        const engine::GameObject& object = hit.collider->gameObject();
        if (const engine::GameObject* owner = WallOf(object)) {
            const engine::MeshRenderer* renderer = DrawnBy(object);
            if (renderer != nullptr && renderer->material() != nullptr &&
                engine::FadeModel::Keep(*renderer->material(), camera, hit.point) >= kOpaqueKeep) {
                *wall = owner;
                return true;
            }
        }
        // Not wall, or faded there: the ray goes on from where it leaves this collider.
        const auto* box = dynamic_cast<const engine::BoxCollider*>(hit.collider);
        const float exit =
            box != nullptr ? ExitDistance(*box, origin, dir, hit.distance) : hit.distance + 0.05f;
        travelled += exit + 1e-3f;
        if (travelled >= length) {
            return false;
        }
    }
    return false;
}

// The runner's joints: every bone of its skeleton, plus the top of its head.
class RunnerPoints {
public:
    void Collect(const Player& runner, std::vector<glm::vec3>& out) {
        if (&runner != m_Runner) {
            m_Runner = &runner;
            m_Bones.clear();
            Gather(runner.gameObject());
        }
        out.clear();
        for (const engine::GameObject* bone : m_Bones) {
            out.push_back(bone->transform().position());
            if (bone->name() == "Bip001 Head") {
                out.push_back(bone->transform().position() + bone->transform().up() * 0.16f);
            }
        }
    }

private:
    void Gather(const engine::GameObject& object) {
        if (object.name().starts_with("Bip001 ")) {
            m_Bones.push_back(&object);
        }
        for (size_t i = 0; i < object.childCount(); ++i) {
            Gather(*object.GetChild(i));
        }
    }
    const Player* m_Runner = nullptr;
    std::vector<const engine::GameObject*> m_Bones;
};

// A piece's bounding sphere.
struct Sphere {
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
    // Whether it comes within `reach` of the segment from `a` to `b`.
    bool Near(const glm::vec3& a, const glm::vec3& b, float reach) const {
        const glm::vec3 ab = b - a;
        const float t = std::clamp(glm::dot(centre - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
        return glm::distance(centre, a + t * ab) < radius + reach;
    }
};

// The box colliders of every wall in the scene (breakable walls and hole walls, pooled or placed), and
// a cheap test of which of them can stand between the camera and the runner: rays are cast only in
// frames where one can.
class WallPieces {
public:
    void Collect(engine::Scene& scene) {
        m_Pieces.clear();
        std::vector<Door*> doors;
        std::vector<Hole*> holes;
        std::vector<engine::BoxCollider*> boxes;
        for (size_t i = 0; i < scene.rootCount(); ++i) {
            scene.GetRoot(i)->GetComponentsInChildren<Door>(doors, true);
            scene.GetRoot(i)->GetComponentsInChildren<Hole>(holes, true);
        }
        auto add = [&](const engine::GameObject& wall) {
            boxes.clear();
            wall.GetComponentsInChildren<engine::BoxCollider>(boxes, true);
            for (engine::BoxCollider* box : boxes) {
                m_Pieces.emplace_back(box);
            }
        };
        for (const Door* door : doors) {
            add(door->gameObject());
        }
        for (const Hole* hole : holes) {
            add(hole->gameObject());
        }
    }
    // The live pieces that come within `reach` of the segment from `a` to `b`, into `near`.
    void NearSegment(const glm::vec3& a, const glm::vec3& b, float reach, std::vector<Sphere>& near) const {
        near.clear();
        for (const auto& ref : m_Pieces) {
            const engine::BoxCollider* box = ref.Get();
            if (box == nullptr || !box->enabled() || !box->gameObject().activeInHierarchy()) {
                continue;
            }
            const Sphere piece{box->transform().position(),
                               0.5f * glm::length(box->size * box->transform().lossyScale())};
            if (piece.Near(a, b, reach)) {
                near.push_back(piece);
            }
        }
    }
    size_t size() const { return m_Pieces.size(); }

private:
    std::vector<engine::Ref<engine::BoxCollider>> m_Pieces;
};

struct Episode {
    float seconds = 0.0f;
    int level = 0;
    double at = 0.0;
    int passed = 0;
    bool sprint = false;
    float share = 0.0f;  // the largest blocked share in it
    std::string wall;    // what hid the runner first
    std::string ToString() const {
        return fmt::format(
            "{:.3f} s on level {} at t={:.2f} after wall {} ({}; up to {:.0f} % blocked, by {})", seconds,
            level, at, passed, sprint ? "sprint" : "no sprint", 100.0f * share, wall);
    }
};

// A wall passed outside the sprint, by what kind of wall it is.
struct Passes {
    int single = 0;
    int triple = 0;  // walls of a close "Door3" group (a triple wall)
};

class WallSightSession {
public:
    explicit WallSightSession(int firstLevel)
        : m_Bot(test::RunBot::Mode::Perfect, 7, 1 << 30), m_FirstLevel(firstLevel) {
        engine::Log::SetMinLevel(engine::LogLevel::Warning);
        LocalDataManager::SetLocalData(LocalDataType::Level, firstLevel);
    }
    ~WallSightSession() {
        engine::Input::Reset();
        engine::Log::SetMinLevel(engine::LogLevel::Info);
    }

    // Plays until `levels` levels are judged; false when a level got stuck or ran too long.
    bool Play(int levels, int maxFrames) {
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (m_Bot.results().size() >= static_cast<size_t>(levels)) {
                Close();
                return true;
            }
            if (m_Bot.stuck()) {
                return false;
            }
            engine::Input::BeginFrame();
            m_Bot.BeforeFrame();
            m_Harness.Tick();
            m_Bot.AfterFrame();
            Measure();
        }
        return false;
    }

    const Episode& worst() const { return m_Worst; }
    const std::vector<Episode>& episodes() const { return m_Episodes; }
    const Passes& passes() const { return m_Passes; }
    int measuredFrames() const { return m_Frames; }
    int rayFrames() const { return m_RayFrames; }
    const test::RunBot& bot() const { return m_Bot; }

private:
    void Close() {
        if (m_Current.seconds > 0.0f) {
            m_Episodes.push_back(m_Current);
            if (m_Current.seconds > m_Worst.seconds) {
                m_Worst = m_Current;
            }
        }
        m_Current = {};
    }

    void CountPasses(const Player& runner) {
        const WorldGenerator* world = GameManager::Instance->worldGenerator;
        if (runner.passedDoor < m_LastPassed) {
            m_LastPassed = 0;  // a new run
        }
        for (; m_LastPassed < runner.passedDoor; ++m_LastPassed) {
            if (runner.isRun || world == nullptr) {
                continue;
            }
            const size_t k = static_cast<size_t>(m_LastPassed);
            const bool grouped = (k < world->keyDoorFlag.size() && !world->keyDoorFlag[k]) ||
                                 (k > 0 && k - 1 < world->keyDoorFlag.size() && !world->keyDoorFlag[k - 1]);
            ++(grouped ? m_Passes.triple : m_Passes.single);
        }
    }

    void Measure() {
        GameManager* game = GameManager::Instance;
        GameCamera* lens = GameCamera::Instance;
        const Player* runner = game != nullptr ? game->player.Get() : nullptr;
        const engine::Camera* camera = lens != nullptr ? lens->MainCamera.Get() : nullptr;
        const CameraBehaviour* behaviour = lens != nullptr ? lens->cameraBehaviour.Get() : nullptr;
        const AnimatorController* pose = runner != nullptr ? runner->animatorController.Get() : nullptr;
        const bool inRun = game != nullptr && game->State() == GameManager::E_State::GAME &&
                           runner != nullptr && camera != nullptr && behaviour != nullptr &&
                           behaviour->StateId() != CameraBehaviour::E_State::Fail &&
                           (pose == nullptr || !pose->IsRagdoll());
        if (!inRun) {
            m_InRun = false;
            Close();
            return;
        }
        if (!m_InRun) {
            // A run begins (its track has just been built): the walls it can meet.
            m_InRun = true;
            m_Walls.Collect(m_Harness.scene());
        }
        ++m_Frames;
        CountPasses(*runner);
        m_Points.Collect(*runner, m_Targets);
        const glm::vec3 eye = camera->transform().position();
        glm::vec3 centre(0.0f);
        for (const glm::vec3& p : m_Targets) {
            centre += p / static_cast<float>(m_Targets.size());
        }
        float reach = 0.0f;
        for (const glm::vec3& p : m_Targets) {
            reach = std::max(reach, glm::distance(p, centre));
        }
        int blocked = 0;
        const engine::GameObject* wall = nullptr;
        m_Walls.NearSegment(eye, centre, reach + 0.1f, m_Near);
        if (!m_Near.empty()) {
            ++m_RayFrames;
            for (const glm::vec3& p : m_Targets) {
                const bool mayBlock = std::any_of(m_Near.begin(), m_Near.end(), [&](const Sphere& piece) {
                    return piece.Near(eye, p, 0.01f);
                });
                blocked += mayBlock && Blocked(eye, p, &wall) ? 1 : 0;
            }
        }
        const float share = m_Targets.empty() ? 0.0f : static_cast<float>(blocked) / m_Targets.size();
        if (share >= kHiddenShare) {
            if (m_Current.seconds == 0.0f) {
                m_Current.level = m_Bot.results().empty() ? m_FirstLevel : m_Bot.results().back().level + 1;
                m_Current.at = engine::Time::time();
                m_Current.passed = runner->passedDoor;
                m_Current.sprint = runner->isRun;
                m_Current.wall = wall != nullptr
                                     ? (wall->parent() != nullptr && wall->GetComponent<Hole>() != nullptr
                                            ? wall->parent()->name() + "/" + wall->name()
                                            : wall->name())
                                     : "?";
            }
            m_Current.seconds += engine::Time::deltaTime();
            m_Current.share = std::max(m_Current.share, share);
        } else {
            Close();
        }
    }

    test::GameHarness m_Harness;
    test::RunBot m_Bot;
    int m_FirstLevel = 1;
    RunnerPoints m_Points;
    std::vector<glm::vec3> m_Targets;
    Episode m_Current;
    Episode m_Worst;
    std::vector<Episode> m_Episodes;
    Passes m_Passes;
    int m_LastPassed = 0;
    int m_Frames = 0;
    int m_RayFrames = 0;
    bool m_InRun = false;
    WallPieces m_Walls;
    std::vector<Sphere> m_Near;
};

struct LevelRange {
    const char* name;
    int first;
    int count;
};

void PrintTo(const LevelRange& range, std::ostream* os) {
    *os << range.name;
}

class WallSightTest : public ::testing::TestWithParam<LevelRange> {};

TEST_P(WallSightTest, NoRunHidesTheRunnerBehindAWallForMoreThanATenthOfASecond) {
    const LevelRange& range = GetParam();
    WallSightSession session(range.first);
    ASSERT_TRUE(session.Play(range.count, range.count * 60 * 120))
        << "the bot did not finish its levels: " << session.bot().stuckReason();
    for (const auto& result : session.bot().results()) {
        EXPECT_TRUE(result.win) << result.ToJson();
    }
    // What the levels must have shown for the measure to mean something: clean passes of single and
    // of triple walls outside the sprint, frame after frame.
    EXPECT_GE(session.passes().single, 2 * range.count);
    EXPECT_GE(session.passes().triple, 3);
    EXPECT_GE(session.measuredFrames(), range.count * 60 * 15);
    std::vector<std::string> long_;
    for (const Episode& e : session.episodes()) {
        if (e.seconds > kMaxHidden + 1e-4f) {
            long_.push_back(e.ToString());
        }
    }
    EXPECT_LE(session.worst().seconds, kMaxHidden + 1e-4f)
        << long_.size() << " times hidden too long; the longest " << session.worst().ToString()
        << "; all: " << fmt::format("{}", fmt::join(long_, "; "));
    std::cout << "[ measure  ] " << session.measuredFrames() << " frames (" << session.rayFrames()
              << " with a wall near the line of sight), " << session.passes().single << " single and "
              << session.passes().triple << " triple-wall passes outside the sprint, "
              << session.episodes().size() << " hidden episodes, the longest "
              << (session.episodes().empty() ? std::string("none") : session.worst().ToString()) << "\n";
}

// The sanitizer build checks memory, and the arm64 build under an emulator the arithmetic, not breadth:
// two levels, the second with a triple wall.
#if defined(__SANITIZE_ADDRESS__) || defined(CONTOUR_TESTS_EMULATED)
constexpr LevelRange kRange{"levels_5_to_6", 5, 2};
#else
constexpr LevelRange kRange{"levels_1_to_24", 1, 24};
#endif

INSTANTIATE_TEST_SUITE_P(Levels, WallSightTest, ::testing::Values(kRange),
                         [](const ::testing::TestParamInfo<LevelRange>& p) {
                             return std::string(p.param.name);
                         });

}  // namespace wallsighttest
