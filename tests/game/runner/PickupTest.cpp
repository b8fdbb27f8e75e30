// Coins, the finish card and the corner markers react to the runner's position. The game is booted
// whole; the pickups are fresh instances of the real templates, far off the built track, and the
// runner is held and moved there by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/spline/SplineFollower.h"
#include "game/flow/GameManager.h"
#include "game/runner/Card.h"
#include "game/runner/Coin.h"
#include "game/runner/Corner.h"
#include "game/runner/Player.h"
#include "game/ui/shell/ShellManager.h"
#include "tests/support/GameHarness.h"

namespace {

// Every position in these tests is an offset from this point. Keep new pickups relative to it,
// because RunThrough and MakeCorner both build on it and their markers line up with the runner's
// path for that reason.
constexpr glm::vec3 kAway{500.0f, 0.0f, 0.0f};

// One booted game with its own in-memory save. The save is declared before the game, so it is
// built first and destroyed last, which the game needs because it is handed the save's address.
class PickupScene {
public:
    // The game object is constructed first, then the save is filled, and the first tick runs after
    // that, so no frame of this game runs without the chosen level. The runner is moved away last,
    // once that frame has run.
    explicit PickupScene(int level = 2) : game(test::GameHarnessDef().Store(&store)) {
        store.SetInt("IsFirst", 1);
        store.SetInt("RoleId", 1);
        store.SetInt("Level", level);
        game.Tick(1);
        Place(kAway);
    }

    Player& Runner() { return *GameManager::Instance->player; }
    // Following is switched off first, otherwise the spline follower could pull the runner back to
    // the track on the next tick. The quaternion is given as w, x, y, z, so this is the identity
    // rotation and the runner faces +z, the direction in which the card and corner tests approach.
    void Place(const glm::vec3& position) {
        if (engine::SplineFollower* follower = Runner().follower.Get()) {
            follower->follow = false;
        }
        Runner().transform().SetPosition(position);
        Runner().transform().localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    // The result of Load is dereferenced unchecked, so the path must name a template that can be
    // loaded. The position is set after instantiation and replaces whatever position the template
    // had.
    engine::GameObject* Spawn(const char* path, const glm::vec3& position) {
        engine::GameObject* object = game.scene().Instantiate(*engine::Resources::Load(path));
        object->transform().SetPosition(position);
        return object;
    }
    int Coins() { return GameManager::Instance->coinNum; }

    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    test::GameHarness game;
};

// Each case boots a fresh game, so the coin counter starts from zero and no flag carries over. The
// pairs around the limit fix it as exclusive: 1.99 is collected with isGetCoin set, 2.0 is not
// with either flag.
TEST(PickupCoin, ProximityCollectsOnlyInTheSprintOrAfterTheLastWallAndStrictlyWithinTwo) {
    struct Case {
        const char* flag;  // "isRun", "isGetCoin" or "" (neither)
        float distance;
        bool collected;
    };
    const Case cases[] = {
        {"", 1.5f, false},          {"isRun", 1.5f, true},      {"isGetCoin", 1.5f, true},
        {"isGetCoin", 1.99f, true}, {"isGetCoin", 2.0f, false}, {"isRun", 2.0f, false},
        {"isRun", 2.5f, false},     {"isGetCoin", 3.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} at {}", c.flag, c.distance));
        PickupScene scene;
        // Sideways, clear of the runner's body volume, so only the reach can take it.
        engine::GameObject* coin = scene.Spawn("Part/Coin", kAway + glm::vec3(c.distance, 0.0f, 0.0f));
        // Both flags are written in every case, so at most one is true, and the empty name leaves
        // both false. That first case shows that 1.5 units, well within reach, is not enough by
        // itself.
        scene.Runner().isRun = std::string(c.flag) == "isRun";
        scene.Runner().isGetCoin = std::string(c.flag) == "isGetCoin";
        scene.game.Tick(3);
        EXPECT_EQ(!coin->activeSelf(), c.collected);
        EXPECT_EQ(scene.Coins(), c.collected ? 1 : 0);
    }
}

// Enter is called by hand, so the result depends on the level and the active menu and not on
// distance. The counter rises to 1 in all three cases, while the balance rises in the first one
// alone.
TEST(PickupCoin, EnterCountsOnceAndPaysAtOnceOnlyOnOrdinaryLevelsInTheRun) {
    struct Case {
        int level;
        E_MenuType menu;
        int paid;
    };
    const Case cases[] = {
        {2, E_MenuType::GameMenu, 1},   // ordinary level, in the run: paid into the balance at once
        {4, E_MenuType::GameMenu, 0},   // snow level: paid with the result
        {2, E_MenuType::StartMenu, 0},  // not in the run's menu
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("level {} menu {}", c.level, static_cast<int>(c.menu)));
        PickupScene scene(c.level);
        // A balance of 30 makes the two outcomes distinct: 31 when the coin is paid at once, 30
        // when it is not. The default of -1 in the later read would expose a missing entry.
        scene.store.SetInt("Money", 30);
        ShellManager& shell = *ShellManager::Instance;
        shell.activeMenu = shell.GetMenu(c.menu);
        ASSERT_TRUE(shell.activeMenu);
        // The coin lies 30 units ahead, far beyond the reach of two, and no frame runs after it is
        // spawned, so the two Enter calls are the sole source of the count.
        engine::GameObject* coin = scene.Spawn("Part/Coin", kAway + glm::vec3(0.0f, 0.0f, 30.0f));
        Coin* pickup = coin->GetComponent<Coin>();
        ASSERT_NE(pickup, nullptr);
        pickup->Enter();
        pickup->Enter();  // touched and reached in the same frame
        EXPECT_FALSE(coin->activeSelf());
        EXPECT_EQ(scene.Coins(), 1);
        EXPECT_EQ(scene.store.GetInt("Money", -1), 30 + c.paid);
    }
}

// The four coins stand 3 units apart. Their turn durations must lie between 0.8 and 1.1, and at
// least one must differ from the first coin's, which is enough to keep the row from turning in
// unison.
TEST(PickupCoin, CoinsTurnOutOfStep) {
    PickupScene scene;
    std::vector<Coin*> coins;
    for (int i = 0; i < 4; ++i) {
        coins.push_back(
            scene.Spawn("Part/Coin", kAway + glm::vec3(0.0f, 0.0f, 40.0f + 3.0f * static_cast<float>(i)))
                ->GetComponent<Coin>());
    }
    // The rotation is copied before the ticks because the tween changes it in place on its target,
    // which need not be the coin's root object.
    const glm::quat before = coins[0]->tweener.target->transform().localRotation;
    scene.game.Tick(5);
    bool differ = false;
    for (Coin* coin : coins) {
        EXPECT_GE(coin->tweener.duration, 0.8f);
        EXPECT_LE(coin->tweener.duration, 1.1f);
        differ = differ || coin->tweener.duration != coins[0]->tweener.duration;
    }
    EXPECT_TRUE(differ);
    // For unit quaternions the absolute dot product is the cosine of half the angle between them,
    // and the absolute value makes q and -q count as the same pose. A gap above 1e-4 means a turn
    // of more than about 1.6 degrees.
    EXPECT_GT(1.0f - std::abs(glm::dot(before, coins[0]->tweener.target->transform().localRotation)), 1e-4f);
}

TEST(PickupCard, BurstsOnlyAfterTheLastWallAndWithinFour) {
    struct Case {
        bool endState;
        float distance;
        bool burst;
    };
    // The first case is well within reach but lacks the end state, so it isolates the flag. The
    // other two bracket the distance: 3.9 bursts and exactly 4.0 does not.
    for (const Case c : {Case{false, 0.5f, false}, Case{true, 3.9f, true}, Case{true, 4.0f, false}}) {
        SCOPED_TRACE(fmt::format("end state {} at {}", c.endState, c.distance));
        PickupScene scene;
        engine::GameObject* finish = scene.Spawn("Part/Point_End", kAway + glm::vec3(0.0f, 0.0f, 60.0f));
        engine::GameObject* card = finish->FindChild("Card");
        ASSERT_NE(card, nullptr);
        ASSERT_NE(card->GetComponent<runner::Card>(), nullptr);
        // The distance is measured from the card itself and not from the finish object, whose
        // child may sit at an offset. The runner stands on the -z side, facing the card.
        scene.Place(card->transform().position() + glm::vec3(0.0f, 0.0f, -c.distance));
        scene.Runner().isEndState = c.endState;
        scene.game.Tick(3);
        EXPECT_EQ(!card->activeSelf(), c.burst);
    }
}

// Runs the runner straight along +z through a corner's markers and records the frames on which it
// was told that the corner starts and ends.
struct CornerPass {
    // Frame numbers are RunThrough's own count, starting at 0 for each pass, so they can be
    // compared within one pass but not between passes.
    std::vector<int> starts;
    std::vector<int> ends;
};

// Each frame places the runner, ticks once and compares the state before and after. At speed 12
// the step is 12 / 60 = 0.2 units, so a run from 0 to 40 takes about 200 frames. The speed is set
// again every frame so that the value the game reads agrees with the movement made by hand.
CornerPass RunThrough(PickupScene& scene, Corner& corner, float fromZ, float toZ) {
    constexpr float kSpeed = 12.0f;
    CornerPass pass;
    glm::vec3 position = kAway + glm::vec3(0.0f, 0.0f, fromZ);
    for (int frame = 0; position.z < toZ; ++frame) {
        scene.Place(position);
        scene.Runner().SetSpeed(kSpeed);
        const bool wasIn = corner.isStart;
        const int endsBefore = scene.Runner().cornerNum;
        scene.game.Tick(1);
        // A start is the change of isStart from false to true. A corner whose flag was already set
        // before the frame therefore records no start.
        if (!wasIn && corner.isStart) {
            pass.starts.push_back(frame);
        }
        // The end is read from the runner's counter and not from the corner's flag, so it shows
        // that the runner was really told.
        if (scene.Runner().cornerNum != endsBefore) {
            pass.ends.push_back(frame);
        }
        position.z += kSpeed / 60.0f;
    }
    return pass;
}

// The root sits at kAway and the markers are offset along z, which puts them exactly on the line
// that RunThrough follows. The component belongs to the scene, so the reference is good for as
// long as the PickupScene lives.
Corner& MakeCorner(PickupScene& scene, float startZ, float endZ) {
    engine::GameObject* root = scene.game.scene().CreateObject("TestCorner");
    root->transform().SetPosition(kAway);
    auto* corner = root->AddComponent<Corner>();
    corner->start = root->CreateChild("CornerStart");
    corner->start->transform().localPosition = {0.0f, 0.0f, startZ};
    corner->end = root->CreateChild("CornerEnd");
    corner->end->transform().localPosition = {0.0f, 0.0f, endZ};
    return *corner;
}

// The pass goes on to z = 40, twice as far as the end marker, so a marker that fired again after
// being passed would show up as a second entry.
TEST(PickupCorner, EachMarkerTellsTheRunnerOnce) {
    PickupScene scene;
    Corner& corner = MakeCorner(scene, 10.0f, 20.0f);
    const CornerPass pass = RunThrough(scene, corner, 0.0f, 40.0f);
    ASSERT_EQ(pass.starts.size(), 1U);
    ASSERT_EQ(pass.ends.size(), 1U);
    EXPECT_LT(pass.starts[0], pass.ends[0]);
    EXPECT_FALSE(corner.isStart);
    EXPECT_FALSE(scene.Runner().isCorner);
}

TEST(PickupCorner, TheEndMarkerIsNotTestedOnTheFrameTheStartIsPassed) {
    PickupScene scene;
    Corner& corner = MakeCorner(scene, 10.0f, 10.0f);
    // With both markers on one spot, both are passed on the same frame: the end comes one frame later.
    const CornerPass pass = RunThrough(scene, corner, 5.0f, 20.0f);
    ASSERT_FALSE(pass.starts.empty());
    ASSERT_FALSE(pass.ends.empty());
    EXPECT_EQ(pass.ends.front(), pass.starts.front() + 1);
}

// The flag set in advance stands for a start that was already reported. The start marker at 10
// must stay silent, while the end marker still fires once and clears the flag, leaving the corner
// ready for its next use.
TEST(PickupCorner, AReusedCornerLeftBetweenItsMarkersOnlyEnds) {
    PickupScene scene;
    Corner& corner = MakeCorner(scene, 10.0f, 20.0f);
    corner.isStart = true;  // a run was abandoned inside this pooled corner
    const CornerPass pass = RunThrough(scene, corner, 0.0f, 40.0f);
    EXPECT_TRUE(pass.starts.empty());
    EXPECT_EQ(pass.ends.size(), 1U);
    EXPECT_FALSE(corner.isStart);
}

}  // namespace
