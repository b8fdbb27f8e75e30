// Fairness of every opening and playability of every designed level, measured on the templates
// themselves: the runner's box against the pieces' collider boxes for every pose ratio, the fall
// test's rays against the walkways, and the designed levels' sections laid end to end.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

#include <glm/gtc/constants.hpp>

#include <fmt/format.h>

#include "content/track/BridgeTemplates.h"
#include "content/track/CornerTemplates.h"
#include "content/track/ParagraphLayout.h"
#include "content/track/PartBuilder.h"
#include "content/track/SilhouetteBox.h"
#include "content/track/WallKind.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/data/HelpUtil.h"
#include "game/obstacles/Door.h"
#include "game/obstacles/Hole.h"
#include "game/track/ParagraphData.h"
#include "tests/content/TrackTestFixture.h"

namespace {

using content::SilhouetteBox;
using content::WallKind;

// Spacing of the pose ratios tested: 200 steps cover [0, 1], and a window 0.12 wide spans 24 of
// them.
constexpr float kStep = 0.005f;
// Boxes that meet flush, or overlap by rounding alone, do not count as touching.
constexpr float kTouch = 1e-4f;  // deeper than this is a touch
constexpr float kPosTolerance = 1e-4f;
// The five paragraphs whose last wall the builder places inactive.
const std::set<int> kSpecialParagraphs = {8, 13, 15, 18, 23};

// Adds the placing helper and the pose sweep, which the wall and hole tests share so that both
// kinds of opening are judged by the same rule.
class TrackFairnessTest : public test::TrackTestFixture {
protected:
    // Turns about the vertical axis only, so the piece stays upright wherever it is put.
    void Place(engine::GameObject& obj, const glm::vec3& pos, float yawDegrees) {
        obj.transform().localPosition = pos;
        obj.transform().SetLocalEulerAngles({0.0f, yawDegrees, 0.0f});
    }

    // Sweeps the pose ratio over [0, 1]: every pose inside the window clears every collider of the
    // wall, every pose farther than one step outside it touches one. Returns the poses that passed.
    int ExpectAdmitsExactly(const engine::Transform& frame, const std::vector<engine::BoxCollider*>& pieces,
                            float ratioMin, float ratioMax) {
        // The boxes are read once, before the sweep, so a piece must be in its final place when
        // this is called. They keep the order of pieces, which lets an index name the collider
        // that was hit.
        std::vector<test::WorldBox> boxes;
        for (const engine::BoxCollider* c : pieces) {
            boxes.push_back(test::BoxOf(*c));
        }
        int passed = 0;
        for (int k = 0; k <= 200; ++k) {
            // Computed from the integer k instead of being summed up, so rounding errors do not
            // pile up over the 201 poses.
            const float r = static_cast<float>(k) * kStep;
            const test::WorldBox runner = test::RunnerBox(frame, SilhouetteBox::Width(r),
                                                          SilhouetteBox::Height(r), SilhouetteBox::kDepth);
            // Starts far below any real depth. With no colliders it stays there, every pose counts
            // as clear, and the poses outside the window then fail their check.
            float deepest = -1e9f;
            size_t deepestPiece = 0;
            for (size_t i = 0; i < boxes.size(); ++i) {
                const float p = test::Penetration(runner, boxes[i]);
                if (p > deepest) {
                    deepest = p;
                    deepestPiece = i;
                }
            }
            // The small slack keeps a pose lying exactly on an edge of the window inside it
            // despite rounding.
            const bool inside = r >= ratioMin - 1e-6f && r <= ratioMax + 1e-6f;
            // Poses less than one step beyond an edge are left unjudged. With a window of [0.2,
            // 0.402], 0.402 is the edge, 0.405 is skipped, and 0.41 must touch a piece.
            const bool farOutside = r < ratioMin - kStep + 1e-6f || r > ratioMax + kStep - 1e-6f;
            if (inside) {
                EXPECT_LE(deepest, kTouch)
                    << "r = " << r << " hits " << pieces[deepestPiece]->gameObject().name();
                // Counts only poses inside the window that cleared, so callers can tell a real
                // sweep from one that judged nothing.
                passed += deepest <= kTouch ? 1 : 0;
            } else if (farOutside) {
                EXPECT_GT(deepest, kTouch)
                    << "r = " << r << " slips through a window of [" << ratioMin << ", " << ratioMax << "]";
            }
        }
        return passed;
    }
};

// Checks the numbers of the wall kinds without building anything; the tests below then hold the
// built pieces to the same windows.
TEST_F(TrackFairnessTest, TheFiveWallWindowsAreWideApartAndReadFromTheOpening) {
    const auto& kinds = WallKind::All();
    for (int k = 0; k < WallKind::kCount; ++k) {
        const WallKind& w = kinds[static_cast<size_t>(k)];
        SCOPED_TRACE(w.DoorName());
        // The smallest width allowed, 24 steps of the sweep, which is where the bound on passed
        // poses below comes from.
        EXPECT_GE(w.ratioMax - w.ratioMin, 0.12f);
        EXPECT_GE(w.ratioMin, 0.0f);
        EXPECT_LE(w.ratioMax, 1.0f);
        // The window is what the opening lets through: the widest pose fills W, the tallest fills H.
        if (w.ratioMax < 1.0f) {
            // Width is 0.6 + r, so an opening 1.0 wide gives a ratioMax of 0.4. Skipped at 1,
            // where the limit is capped and the opening may be wider than the widest pose.
            EXPECT_NEAR(SilhouetteBox::Width(w.ratioMax), w.W, 1e-5f);
        }
        if (w.ratioMin > 0.0f) {
            // Height is 2 - r, so an opening 1.7 high gives a ratioMin of 0.3. Skipped at 0, where
            // the opening may be higher than the tallest pose.
            EXPECT_NEAR(SilhouetteBox::Height(w.ratioMin), w.H, 1e-5f);
        }
        // The designed band fits with the margin to spare.
        EXPECT_NEAR(w.W - SilhouetteBox::Width(w.designMax), WallKind::kMargin, 1e-5f);
        EXPECT_NEAR(w.H - SilhouetteBox::Height(w.designMin), WallKind::kMargin, 1e-5f);
        if (k > 0) {
            // Kinds are ordered by rising ratio, so comparing neighbours is enough to keep all
            // windows apart. The gap must exceed 0.01, so no pose can fit two kinds.
            EXPECT_GT(w.ratioMin, kinds[static_cast<size_t>(k) - 1].ratioMax + 2.0f * kStep) << "apart";
        }
    }
}

TEST_F(TrackFairnessTest, EveryWallAdmitsExactlyItsWindow) {
    // Moved on for each wall, so that no two stand in the same place.
    float x = 0.0f;
    for (int id : CsvUtils::GetDoorList()) {
        const Element& e = *csv->GetElement(id);
        for (const std::string& path : {PartPath(e), "Part/" + e.resourceName}) {
            SCOPED_TRACE(path);
            engine::GameObject* wall = Make(path);
            ASSERT_NE(wall, nullptr);
            // Off the origin and turned, as a wall after a corner stands.
            Place(*wall, {x += 20.0f, 1.5f, 40.0f}, 90.0f);
            const Door& door = *wall->GetComponent<Door>();
            // The colliders are collected after the wall was placed, and the wall's own transform
            // serves as the runner's frame, so the runner is turned along with it.
            const int passed = ExpectAdmitsExactly(wall->transform(), test::BoxCollidersUnder(*wall),
                                                   door.ratioMin, door.ratioMax);
            EXPECT_GE(passed, 24) << "at least 0.12 of ratio passes";
        }
    }
}

// The counterpart for bridges: the hole's wall must let through the window of the wall kind its
// spec names, and must stand at the middle of the walkway.
TEST_F(TrackFairnessTest, EveryHoleAdmitsExactlyItsWindow) {
    float x = 0.0f;
    for (const auto& spec : content::BridgeTemplates::Specs()) {
        SCOPED_TRACE(spec.name);
        engine::GameObject* bridge = Make("Part/" + std::string(spec.name));
        ASSERT_NE(bridge, nullptr);
        Place(*bridge, {x -= 30.0f, 2.0f, 10.0f}, -90.0f);
        const Hole& hole = *bridge->GetComponentInChildren<Hole>(true);
        const WallKind& kind = WallKind::Get(spec.wallKind);
        // Exact equality, because the hole takes over the limits of its kind unchanged.
        EXPECT_EQ(hole.ratioMin, kind.ratioMin);
        EXPECT_EQ(hole.ratioMax, kind.ratioMax);
        // The hole wall stands on the walkway's top at its middle.
        const glm::vec3 local = bridge->transform().InverseTransformPoint(hole.transform().position());
        const glm::vec3 a = hole.start->transform().localPosition;
        const glm::vec3 b = hole.end->transform().localPosition;
        // Both sides are in the bridge's own space, so the bridge's position and turn have no
        // influence on the comparison.
        EXPECT_NEAR(glm::distance(local, 0.5f * (a + b)), 0.0f, 1e-4f);
        // Only the boxes under the Hole are passed, in the Hole's own frame. The walkway the
        // runner stands on is therefore not counted as an obstacle.
        const int passed = ExpectAdmitsExactly(hole.transform(), test::BoxCollidersUnder(hole.gameObject()),
                                               hole.ratioMin, hole.ratioMax);
        EXPECT_GE(passed, 24);
    }
}

// The fall test casts two rays down from 1 above the left toe, 0.07 either side, against the bridge
// layer only. Along the whole walkway, every pose up to the hole's ratioMax keeps a ray on it and every
// wider pose (from one step on) has both rays miss.
TEST_F(TrackFairnessTest, HoleWalkwaysDropTheFeetOfPosesWiderThanTheWindow) {
    // Raycast takes no world as an argument, and this variable is not named again, yet it has to
    // live as long as the rays below are cast.
    engine::PhysicsWorld world(*scene);
    float x = 0.0f;
    for (const auto& spec : content::BridgeTemplates::Specs()) {
        SCOPED_TRACE(spec.name);
        engine::GameObject* bridge = Make("Part/" + std::string(spec.name));
        ASSERT_NE(bridge, nullptr);
        Place(*bridge, {x += 50.0f, -3.0f, 7.0f}, 90.0f);
        const Hole& hole = *bridge->GetComponentInChildren<Hole>(true);
        // Walkway and opening must depend on the same limit; otherwise a pose could fit the
        // opening and still fall, or keep its footing and hit the wall.
        EXPECT_FLOAT_EQ(hole.walkwayWidth, SilhouetteBox::WalkwayWidthFor(hole.ratioMax));
        const engine::Transform& t = bridge->transform();
        const glm::vec3 a = hole.start->transform().localPosition;
        const glm::vec3 b = hole.end->transform().localPosition;
        for (int k = 0; k <= 200; ++k) {
            const float r = static_cast<float>(k) * kStep;
            const bool mustStand = r <= hole.ratioMax + 1e-6f;
            // As in the sweep, poses less than one step above the limit are skipped: for a
            // ratioMax of 0.4, 0.4 must stand and 0.405 must fall.
            const bool mustFall = r > hole.ratioMax + kStep - 1e-6f;
            if (!mustStand && !mustFall) {
                continue;
            }
            // Ten samples from 0.05 to 0.95 of the walkway. The bound of 0.96 leaves room for the
            // rounding that adds up in s, and the very ends are left out.
            for (float s = 0.05f; s < 0.96f; s += 0.1f) {
                // The point on the line from start to end, so on a rising or falling bridge the
                // height follows the walkway.
                const glm::vec3 surface = a + (b - a) * s;
                // The left foot is at -x in the bridge's space and moves outwards as the pose gets
                // wider, until it passes the walkway's edge.
                const glm::vec3 toe =
                    t.TransformPoint(surface - glm::vec3(SilhouetteBox::FeetHalfSpread(r), 0, 0));
                bool hit = false;
                for (float side : {-1.0f, 1.0f}) {
                    const glm::vec3 origin =
                        toe + t.right() * (side * SilhouetteBox::kToeRayOffset) + glm::vec3(0.0f, 1.0f, 0.0f);
                    // One ray on the walkway is enough to stand; once a ray has hit, the other is
                    // not cast. The mask keeps hole pieces and other layers out of the result.
                    hit = hit || engine::Physics::Raycast(origin, {0.0f, -1.0f, 0.0f}, 10.0f,
                                                          engine::LayerMask::Of(HelpUtil::bridgeLayer));
                }
                // Poses that need neither result were skipped above, so false here always means
                // that both rays have to miss.
                EXPECT_EQ(hit, mustStand) << "r = " << r << " at " << s << " of the walkway";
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
