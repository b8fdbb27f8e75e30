// Fairness of every opening and playability of every designed level, measured on the templates
// themselves: the runner's crash volume, built and posed as the game does, walked through every wall
// and hole wall in the physics that judges a run; the hole's fall test on the animated role models over
// every walkway; and the
// designed levels' sections laid end to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include <glm/gtc/constants.hpp>

#include <fmt/format.h>

#include "content/actors/RoleAnimations.h"
#include "content/actors/RoleModels.h"
#include "content/track/BridgeTemplates.h"
#include "content/track/CornerTemplates.h"
#include "content/track/ParagraphLayout.h"
#include "content/track/PartBuilder.h"
#include "content/track/WallKind.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/data/HelpUtil.h"
#include "game/flow/GameManager.h"
#include "game/obstacles/Door.h"
#include "game/obstacles/Hole.h"
#include "game/runner/AnimatorController.h"
#include "game/runner/MyAnimName.h"
#include "game/runner/Player.h"
#include "game/track/ParagraphData.h"
#include "tests/content/TrackTestFixture.h"

namespace {

using content::WallKind;

constexpr float kPosTolerance = 1e-4f;
// The pose grid of the physics sweeps, and the runner's walk through an obstacle: from kReach before
// its plane to kReach after it, kWalkStep per physics step (less than the wall's thickness).
constexpr float kPoseStep = 0.01f;
constexpr int kPoses = 100;
constexpr float kReach = 1.0f;
constexpr float kWalkStep = 0.1f;
constexpr float kFixedStep = 0.02f;
// The five paragraphs whose last wall the builder places inactive.
const std::set<int> kSpecialParagraphs = {8, 13, 15, 18, 23};

// What the runner's crash volume touches, as the physics step reports it to the volume's handler.
class TouchProbe : public engine::Component {
public:
    std::vector<const engine::Collider*> touched;
    void OnTriggerEnter(engine::Collider& other) override { touched.push_back(&other); }
};

// The poses of the grid that walked through, from the lowest to the highest.
struct PassWindow {
    float lo = 2.0f;
    float hi = -1.0f;
    int passed = 0;
    bool contiguous = true;
    bool Contains(float r) const { return passed > 0 && r >= lo - 1e-4f && r <= hi + 1e-4f; }
};

class TrackFairnessTest : public test::TrackTestFixture {
protected:
    struct Runner {
        engine::GameObject* root = nullptr;
        AnimatorController* pose = nullptr;
        engine::GameObject* box = nullptr;
        TouchProbe* probe = nullptr;
    };

    void SetUp() override {
        TrackTestFixture::SetUp();
        content::RoleModels::Register();
    }

    // Turns about the vertical axis only, so the piece stays upright wherever it is put.
    void Place(engine::GameObject& obj, const glm::vec3& pos, float yawDegrees) {
        obj.transform().localPosition = pos;
        obj.transform().SetLocalEulerAngles({0.0f, yawDegrees, 0.0f});
    }

    // The runner's crash volume as the game builds it (the role template's "Box") and poses it (the
    // animation control's curves from the Box table).
    Runner MakeRunner() {
        Runner runner;
        runner.root = Make("Actor/Role01");
        if (runner.root == nullptr) {
            return runner;
        }
        runner.pose = runner.root->AddComponent<AnimatorController>();
        runner.box = runner.root->FindChild("Box");
        EXPECT_NE(runner.box, nullptr);
        if (runner.box != nullptr) {
            runner.probe = runner.box->AddComponent<TouchProbe>();
        }
        runner.root->transform().SetPosition({0.0f, -50.0f, 0.0f});
        scene->Tick(kFixedStep);  // Start: the box curves
        return runner;
    }

    static std::set<const engine::Collider*> CollidersOf(const engine::GameObject& root) {
        const std::vector<engine::BoxCollider*> all = test::BoxCollidersUnder(root);
        return {all.begin(), all.end()};
    }

    // Poses the runner at r (its box grown by `grow`) and walks it along `frame`'s forward through the
    // obstacle standing on the frame's plane; true when the physics reported a touch with `pieces`.
    bool Touches(Runner& runner, const engine::Transform& frame,
                 const std::set<const engine::Collider*>& pieces, float r,
                 const glm::vec3& grow = glm::vec3(0.0f)) {
        runner.pose->SetBox(r);
        runner.box->transform().localScale += grow;
        runner.probe->touched.clear();
        engine::Transform& t = runner.root->transform();
        t.SetRotation(frame.rotation());
        const int steps = static_cast<int>(2.0f * kReach / kWalkStep + 0.5f);
        for (int i = 0; i <= steps; ++i) {
            t.SetPosition(frame.TransformPoint({0.0f, 0.0f, -kReach + kWalkStep * static_cast<float>(i)}));
            scene->Tick(kFixedStep);
        }
        return std::ranges::any_of(runner.probe->touched,
                                   [&](const engine::Collider* c) { return pieces.contains(c); });
    }

    PassWindow Measure(Runner& runner, const engine::Transform& frame,
                       const std::set<const engine::Collider*>& pieces) {
        PassWindow w;
        int last = -2;
        for (int k = 0; k <= kPoses; ++k) {
            const float r = static_cast<float>(k) * kPoseStep;
            if (Touches(runner, frame, pieces, r)) {
                continue;
            }
            w.contiguous = w.contiguous && (w.passed == 0 || last == k - 1);
            w.lo = std::min(w.lo, r);
            w.hi = r;
            last = k;
            ++w.passed;
        }
        return w;
    }

    // The window is one run of poses at least 0.12 wide around the pose the obstacle is built for, and
    // it is the window the obstacle declares (what the bot aims by).
    static void ExpectFair(const PassWindow& w, float builtFor, float ratioMin, float ratioMax) {
        ASSERT_GT(w.passed, 0) << "no pose passes";
        EXPECT_TRUE(w.contiguous) << "a gap inside [" << w.lo << ", " << w.hi << "]";
        EXPECT_GE(w.hi - w.lo, 0.12f - 1e-4f) << "[" << w.lo << ", " << w.hi << "]";
        EXPECT_NEAR(0.5f * (w.lo + w.hi), builtFor, kPoseStep + 1e-4f) << "[" << w.lo << ", " << w.hi << "]";
        EXPECT_NEAR(0.5f * (ratioMin + ratioMax), builtFor, 1e-5f);
        // Every pose of the grid inside the declared window passes, and none outside it.
        EXPECT_GE(w.lo, ratioMin - 1e-4f);
        EXPECT_LT(w.lo, ratioMin + kPoseStep - 1e-4f);
        EXPECT_LE(w.hi, ratioMax + 1e-4f);
        EXPECT_GT(w.hi, ratioMax - kPoseStep + 1e-4f);
    }
};

// Room to spare that the extreme pose must still have at the wall it is the obvious move for: 20 times
// the gap the physics counts as a touch.
constexpr float kSpare = 0.02f;

struct WallCase {
    const char* path;
    float builtFor;
    std::optional<float> extreme;  // the pose all the way to one side, where the window reaches it
};
constexpr WallCase kWalls[] = {{"Part/Door0", 0.07f, 0.0f},         {"Part/Door1", 0.29f, std::nullopt},
                               {"Part/Door2", 0.51f, std::nullopt}, {"Part_B/Door2", 0.51f, std::nullopt},
                               {"Part/Door3", 0.73f, std::nullopt}, {"Part/Door4", 0.93f, 1.0f}};

TEST_F(TrackFairnessTest, EveryWallPassesItsWindowAndTheExtremesPassTheirWallsWithRoomToSpare) {
    engine::PhysicsWorld world(*scene);
    Runner runner = MakeRunner();
    ASSERT_NE(runner.probe, nullptr);
    float x = 0.0f;
    float previousBuiltFor = -1.0f;
    float previousHi = -1.0f;
    for (const WallCase& c : kWalls) {
        SCOPED_TRACE(c.path);
        engine::GameObject* wall = Make(c.path);
        ASSERT_NE(wall, nullptr);
        // Off the origin and turned, as a wall after a corner stands.
        Place(*wall, {x += 20.0f, 1.5f, 40.0f}, 90.0f);
        const Door& door = *wall->GetComponent<Door>();
        const auto pieces = CollidersOf(*wall);
        const PassWindow w = Measure(runner, wall->transform(), pieces);
        ExpectFair(w, c.builtFor, door.ratioMin, door.ratioMax);
        if (c.extreme) {
            EXPECT_TRUE(w.Contains(*c.extreme)) << "all the way to one side crashes";
            const glm::vec3 grow =
                *c.extreme < 0.5f ? glm::vec3(0.0f, kSpare, 0.0f) : glm::vec3(2.0f * kSpare, 0.0f, 0.0f);
            EXPECT_FALSE(Touches(runner, wall->transform(), pieces, *c.extreme, grow)) << "passes by a hair";
        }
        // From the tallest opening to the widest, and no pose passes two kinds.
        if (c.builtFor > previousBuiltFor) {
            EXPECT_GT(w.lo, previousHi + 0.05f);
            previousBuiltFor = c.builtFor;
            previousHi = w.hi;
        }
        wall->SetActive(false);
    }
}

TEST_F(TrackFairnessTest, EveryHoleWallPassesItsWindow) {
    engine::PhysicsWorld world(*scene);
    Runner runner = MakeRunner();
    ASSERT_NE(runner.probe, nullptr);
    float x = 0.0f;
    for (const auto& spec : content::BridgeTemplates::Specs()) {
        SCOPED_TRACE(spec.name);
        engine::GameObject* bridge = Make("Part/" + std::string(spec.name));
        ASSERT_NE(bridge, nullptr);
        Place(*bridge, {x -= 30.0f, 2.0f, 10.0f}, -90.0f);
        const Hole& hole = *bridge->GetComponentInChildren<Hole>(true);
        const WallKind& kind = WallKind::Get(spec.wallKind);
        EXPECT_EQ(hole.ratioMin, kind.ratioMin);
        EXPECT_EQ(hole.ratioMax, kind.ratioMax);
        // The hole wall stands on the walkway's top at its middle.
        const glm::vec3 local = bridge->transform().InverseTransformPoint(hole.transform().position());
        const glm::vec3 a = hole.start->transform().localPosition;
        const glm::vec3 b = hole.end->transform().localPosition;
        EXPECT_NEAR(glm::distance(local, 0.5f * (a + b)), 0.0f, 1e-4f);
        const PassWindow w = Measure(runner, hole.transform(), CollidersOf(hole.gameObject()));
        ExpectFair(w, kind.pose, hole.ratioMin, hole.ratioMax);
        bridge->SetActive(false);
    }
}

// Hole's own fall test (IsOut: the physics rays from above the runner's left toe bone) on the real
// role model, posed by its animation control at every ratio of a grid and sampled over a whole stride,
// standing on each bridge's walkway near its start and its end: every pose of the hole's window keeps
// its feet on all along, and every pose kFallBeyond wider has both rays miss all along, so it falls
// whatever the moment it reaches the walkway. Every role's toe moves as role 1's does, so role 1 stands
// for them all there.
constexpr float kFallBeyond = 0.02f;
constexpr int kStrideSamples = 12;  // 0.0625 s apart: fewer than any fall's grace time holds

TEST_F(TrackFairnessTest, HoleWalkwaysHoldTheFeetOfTheirWindowAndDropWiderPoses) {
    engine::PhysicsWorld world(*scene);
    engine::GameObject* managerObj = scene->CreateObject("GameManager");
    GameManager* gm = managerObj->AddComponent<GameManager>();
    gm->SetEnabled(false);  // no start-up: the test places what it needs

    struct Posed {
        engine::GameObject* root = nullptr;
        Player* player = nullptr;
        AnimatorController* pose = nullptr;
        engine::Animator* animator = nullptr;
        float dt = 0.0f;  // one stride sample
    };
    // The role's template with its Player (which finds the model's animator and left toe bone and adds
    // the animation control), running in the pose blend as on the track.
    auto makePosed = [&](int role) {
        Posed p;
        p.root = Make(fmt::format("Actor/Role{:02d}", role));
        if (p.root == nullptr) {
            return p;
        }
        p.player = p.root->AddComponent<Player>();
        scene->Tick(kFixedStep);  // Start: the animation control finds the model's animator
        p.pose = p.player->animatorController.Get();
        p.animator = p.player->animator.Get();
        EXPECT_NE(p.player->leftToe.Get(), nullptr);
        if (p.pose == nullptr || p.animator == nullptr || p.player->leftToe.Get() == nullptr) {
            p.root = nullptr;
            return p;
        }
        p.pose->MainActorPlay(MyAnimName::RunBlendTree);
        p.pose->MainActorPlay(MyAnimName::BlendTree, AnimatorController::upLayer);
        p.dt = content::RoleAnimations::kPoseCycle / static_cast<float>(kStrideSamples) / p.animator->speed;
        return p;
    };
    auto into = [](Posed& p, float r) {
        p.pose->PlayBlend(r);
        p.animator->Evaluate(content::RoleAnimations::kPoseCycle);
    };
    auto toe = [](const Posed& p) {
        return p.root->transform().InverseTransformPoint(p.player->leftToe->transform().position());
    };

    Posed runner = makePosed(1);
    ASSERT_NE(runner.root, nullptr);
    for (int role = 2; role <= content::RoleModels::kRoleCount; ++role) {
        SCOPED_TRACE(fmt::format("role {}", role));
        Posed other = makePosed(role);
        ASSERT_NE(other.root, nullptr);
        // The toe's sideways sway over a stride, the whole of what the fall test reads from it.
        auto sway = [&](Posed& p, float r) {
            into(p, r);
            glm::vec2 range(1e9f, -1e9f);
            for (int i = 0; i < 4 * kStrideSamples; ++i) {
                p.animator->Evaluate(0.25f * p.dt);
                range = {std::min(range.x, toe(p).x), std::max(range.y, toe(p).x)};
            }
            return range;
        };
        for (float r : {0.0f, 0.32f, 0.58f, 1.0f}) {
            const glm::vec2 a = sway(runner, r);
            const glm::vec2 b = sway(other, r);
            EXPECT_NEAR(a.x, b.x, 1e-3f) << "r = " << r;
            EXPECT_NEAR(a.y, b.y, 1e-3f) << "r = " << r;
        }
        other.root->SetActive(false);
    }
    gm->player = runner.player;

    struct Stand {
        const Hole* hole;
        std::string_view bridge;
        glm::vec3 pos;
        glm::quat rot;
    };
    std::vector<Stand> stands;
    float x = 0.0f;
    for (const auto& made : content::BridgeTemplates::Specs()) {
        engine::GameObject* bridge = Make("Part/" + std::string(made.name));
        ASSERT_NE(bridge, nullptr);
        Place(*bridge, {x += 50.0f, -3.0f, 7.0f}, 90.0f);
        const Hole* hole = bridge->GetComponentInChildren<Hole>(true);
        ASSERT_NE(hole, nullptr);
        const engine::Transform& t = bridge->transform();
        const glm::vec3 a = hole->start->transform().localPosition;
        const glm::vec3 b = hole->end->transform().localPosition;
        for (float s : {0.05f, 0.95f}) {
            stands.push_back({hole, made.name, t.TransformPoint(a + (b - a) * s), t.rotation()});
        }
    }

    for (int k = 0; k <= kPoses; ++k) {
        const float r = static_cast<float>(k) * kPoseStep;
        into(runner, r);
        std::vector<int> on(stands.size(), 0);
        for (int i = 0; i < kStrideSamples; ++i) {
            runner.animator->Evaluate(runner.dt);
            for (size_t j = 0; j < stands.size(); ++j) {
                runner.root->transform().SetPosition(stands[j].pos);
                runner.root->transform().SetRotation(stands[j].rot);
                on[j] += stands[j].hole->IsOut() ? 1 : 0;
            }
        }
        for (size_t j = 0; j < stands.size(); ++j) {
            const Hole& hole = *stands[j].hole;
            SCOPED_TRACE(fmt::format("{} at {} of the walkway, r = {:.2f} and window [{:.2f}, {:.2f}]",
                                     stands[j].bridge, j % 2 == 0 ? "the start" : "the end", r, hole.ratioMin,
                                     hole.ratioMax));
            if (r >= hole.ratioMin - 1e-4f && r <= hole.ratioMax + 1e-4f) {
                EXPECT_EQ(on[j], kStrideSamples) << "a pose of the window loses the walkway";
            } else if (r > hole.ratioMax + kFallBeyond + 1e-4f) {
                EXPECT_EQ(on[j], 0) << "a wider pose finds walkway";
            }
        }
    }
}

// One designed level laid out as the builder lays it: the start piece, then each section at the
// cursor, each road marker where the previous part ended.
class LevelLayout {
public:
    // A track piece as placed. The pointers are not owned: obj belongs to the scene and must not
    // be used once the scene is cleared at the end of the level.
    struct Part {
        const Element* element;
        engine::GameObject* obj;
        float distance;  // along the track to its start
        float length;
        int paragraph;
    };
    // A wall marker in world space; no wall object is built for it.
    struct Wall {
        std::string name;
        glm::vec3 pos;
        glm::quat rot;
        int paragraph;
        // Needed because, in the special paragraphs, only the final wall is judged against the
        // bridge's hole.
        bool lastOfSection;
    };

    std::vector<Part> parts;
    std::vector<Wall> walls;
    std::vector<glm::vec3> coins;
};

// Length along the track for the distance count. A corner is a quarter circle, so a radius of 8
// would give 12.57. Other parts use the z of their end, which for a slope is the level run and not
// the longer way along its surface.
float PathLength(const Element& e, const Road& road) {
    if (e.type == 5) {
        return 0.5f * glm::pi<float>() * content::CornerTemplates::kRadius;
    }
    return road.end->transform().localPosition.z;
}

// Works in two stages for each level: first it lays out all sections and records parts, walls and
// coins, then it checks walls and coins against the recorded parts.
TEST_F(TrackFairnessTest, EveryDesignedLevelIsAPlayableTrack) {
    for (int levelId : csv->KeysOfLevel()) {
        SCOPED_TRACE(fmt::format("level {}", levelId));
        LevelLayout level;
        engine::GameObject* start = Make("Part/Point_Start");
        // Read only for the first pose; from here on pos, rot and distance act as the cursor and
        // are advanced by each road part.
        const engine::Transform* cursor = &start->GetComponent<Road>()->end->transform();
        glm::vec3 pos = cursor->position();
        glm::quat rot = cursor->rotation();
        // The start piece stands at the origin and runs along +z, so the z of its end is the
        // distance covered so far.
        float distance = pos.z;
        for (int paragraphId : csv->GetLevel(levelId)->level) {
            const std::string& name = csv->GetParagraph(paragraphId)->resourceName;
            SCOPED_TRACE(name);
            engine::GameObject* section = Make("NewPara/" + name);
            ASSERT_NE(section, nullptr);
            // Placing the section at the cursor makes the world poses of its markers directly
            // comparable with pos and rot.
            section->transform().localPosition = pos;
            section->transform().localRotation = rot;
            const ParagraphData& data = *section->GetComponent<ParagraphData>();
            ASSERT_FALSE(data.road.empty());
            for (const auto& marker : data.road) {
                const engine::Transform& m = marker->transform();
                const int group = content::ParagraphLayout::RandomGroup(marker->name());
                // All elements the marker may turn into: the whole group for a random marker, a
                // single id for a named one. It stays empty for an unknown name, which the
                // assertion below reports.
                std::vector<int> candidates;
                if (group >= 0) {
                    candidates = CsvUtils::GetRandomPart(group);
                } else if (const Element* e = CsvUtils::GetElementByName(marker->name())) {
                    candidates.push_back(e->id);
                }
                ASSERT_FALSE(candidates.empty()) << marker->name();
                // Coins leave the cursor where it is, so they are set aside before the checks that
                // a part joins the one before.
                if (candidates[0] == HelpUtil::coinIndex) {
                    level.coins.push_back(m.position());
                    continue;
                }
                // Stops the test at the first bad joint, since everything laid after a gap would
                // be reported as wrong too.
                ASSERT_NEAR(glm::distance(m.position(), pos), 0.0f, kPosTolerance)
                    << marker->name() << " does not start where the previous part ended";
                ASSERT_NEAR(std::abs(glm::dot(m.rotation(), rot)), 1.0f, 1e-6f)
                    << marker->name() << " is turned";
                // Every piece a random marker may draw ends at the same place.
                std::optional<glm::vec3> exitPos;
                // Every candidate is built at the marker's pose, but only the first is recorded
                // and moves the cursor. The others are just compared with its exit, so the layout
                // holds whichever piece is drawn.
                for (int id : candidates) {
                    const Element* e = csv->GetElement(id);
                    engine::GameObject* part = Make("Part/" + e->resourceName);
                    ASSERT_NE(part, nullptr);
                    part->transform().localPosition = m.position();
                    part->transform().localRotation = m.rotation();
                    const Road& road = *part->GetComponent<Road>();
                    const glm::vec3 p = road.end->transform().position();
                    if (exitPos) {
                        EXPECT_NEAR(glm::distance(p, *exitPos), 0.0f, kPosTolerance) << e->resourceName;
                        continue;
                    }
                    // Set on the first candidate, which sends all later ones into the comparison
                    // above.
                    exitPos = p;
                    const float length = PathLength(*e, road);
                    level.parts.push_back({e, part, distance, length, paragraphId});
                    distance += length;
                    pos = p;
                    rot = road.end->transform().rotation();
                }
            }
            for (size_t i = 0; i < data.door.size(); ++i) {
                const engine::Transform& m = data.door[i]->transform();
                level.walls.push_back({data.door[i]->name(), m.position(), m.rotation(), paragraphId,
                                       i + 1 == data.door.size()});
            }
        }
        ASSERT_FALSE(level.walls.empty());

        // Walls: on a straight road piece, facing along it, in running order and far enough apart; the
        // inactive last wall of the special sections stands in for the hole of their bridge.
        float previous = -1e9f;
        std::string previousName;
        for (const LevelLayout::Wall& wall : level.walls) {
            SCOPED_TRACE(wall.name + fmt::format(" of paragraph {}", wall.paragraph));
            std::optional<float> at;
            // In these sections the last wall is placed inactive, so it is looked for at a
            // bridge's hole instead of on a straight road.
            const bool special = wall.lastOfSection && kSpecialParagraphs.contains(wall.paragraph);
            for (const LevelLayout::Part& part : level.parts) {
                // Narrows the search to parts with the wall's paragraph id; the position checks
                // below then pick the part.
                if (part.paragraph != wall.paragraph) {
                    continue;
                }
                const engine::Transform& t = part.obj->transform();
                // In the part's own space the tests for being centred, on the surface and far
                // enough from the ends become simple bounds on x, y and z.
                const glm::vec3 local = t.InverseTransformPoint(wall.pos);
                const bool facing = std::abs(glm::dot(wall.rot, t.rotation())) > 1.0f - 1e-6f;
                if (special) {
                    const Hole* hole = part.obj->GetComponentInChildren<Hole>(true);
                    // The marker must sit at the hole itself and face the same way, not merely be
                    // somewhere on the bridge.
                    if (hole != nullptr && glm::distance(hole->transform().position(), wall.pos) < 1e-3f &&
                        facing) {
                        const Element* stand = CsvUtils::GetElementByName(wall.name);
                        ASSERT_NE(stand, nullptr) << "the stand-in names its kind";
                        // Wall element ids count from 1 and kinds from 0.
                        const content::WallKind& kind = WallKind::Get(stand->id - 1);
                        EXPECT_EQ(kind.ratioMin, hole->ratioMin) << "the stand-in has the hole's window";
                        EXPECT_EQ(kind.ratioMax, hole->ratioMax);
                        at = part.distance + local.z;
                    }
                } else if (part.element->type == 1 && facing && std::abs(local.x) < 1e-3f &&
                           std::abs(local.y) < 1e-3f && local.z >= 1.0f && local.z <= part.length - 1.0f) {
                    // Reached only when the wall is at least 1 away from both ends of the piece.
                    // Adding the part's own distance makes walls on different parts comparable.
                    at = part.distance + local.z;
                }
            }
            ASSERT_TRUE(at.has_value()) << (special ? "not at its section's hole" : "not on a straight road");
            // Door3 directly after Door3 may follow at 4, every other pair needs 10. After a Door3
            // at 30, another may stand at 34, but a different wall not before 40.
            const bool triple = wall.name == "Door3" && previousName == "Door3";
            EXPECT_GE(*at - previous, triple ? 4.0f - 1e-3f : 10.0f) << "too close to the wall before";
            // The distance is measured from the wall before, so a wall listed out of running order
            // gives a negative gap and fails.
            previous = *at;
            previousName = wall.name;
        }
        // Coins on the snow levels only, each floating at coin height over the road.
        const bool snow = levelId > 100;
        // Works both ways: a snow level without coins fails, and so does any other level that has
        // some.
        EXPECT_EQ(!level.coins.empty(), snow);
        std::vector<test::WorldBox> ground;
        for (const LevelLayout::Part& part : level.parts) {
            for (const engine::BoxCollider* c : test::BoxCollidersUnder(*part.obj)) {
                // Triggers are left out because a ray down from a coin could meet a slope's
                // trigger volume before the road.
                if (!c->isTrigger) {
                    ground.push_back(test::BoxOf(*c));
                }
            }
        }
        for (const glm::vec3& coin : level.coins) {
            std::optional<float> below;
            for (const test::WorldBox& g : ground) {
                // Keeps the nearest box below the coin, since several may lie under it; boxes more
                // than 3 down are not considered.
                if (const auto d = test::RayHit(g, coin, {0.0f, -1.0f, 0.0f}, 3.0f);
                    d && (!below || *d < *below)) {
                    below = d;
                }
            }
            ASSERT_TRUE(below.has_value())
                << "coin at " << coin.x << ", " << coin.y << ", " << coin.z << " over nothing";
            // The small tolerance allows for tiny height differences while still catching a coin
            // sunk into the road or floating too high.
            EXPECT_NEAR(*below, content::PartBuilder::kCoinHeight, 0.02f) << "coin at z " << coin.z;
        }
        // Removes this level's pieces before the next one is laid from the same origin. The
        // pointers in level are dead from here on, and level itself ends with this pass.
        scene->Clear();
    }
}

}  // namespace
