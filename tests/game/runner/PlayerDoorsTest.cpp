// The runner at the walls on the whole game: the strict pass test, the streak, the sprint's charges
// with triple walls, crash analytics, retry points and the guide line.
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "game/obstacles/Hole.h"
#include "game/ui/shell/ShellManager.h"
#include "tests/game/runner/RunnerFixture.h"

namespace {

using test::RunnerFixture;
using PlayerDoors = RunnerFixture;

// Runs the player against rows of walls and checks the bookkeeping that follows each pass, crash
// or fall. Most tests add their walls first, start a level, then advance frame by frame or through
// PassWalls and read the player's counters: passedDoor, enterDoor and perfectNum, the last serving
// as the streak while running and as the charges left while sprinting. The world's wall lists are
// shared by index, so a wall's number is its place in the order it was added. Some tests write
// counters directly to reach a state without playing up to it.
constexpr float kEps = 1e-3f;

TEST_F(PlayerDoors, PassTestIsStrictAtFiveUnitsAndIgnoresPointsAheadDuringTheSlide) {
    game.Tick();  // dt of the estimate is the last frame's
    player->transform().SetPosition({kX, 0.0f, 100.0f});
    player->transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    player->follower->followSpeed = 9.5f;
    struct Case {
        float offset;  // z of the point relative to the runner
        bool passed;
    };
    // A point counts as passed only when it lies behind the runner by more than 0 and less than 5
    // units: 4.99 behind passes, while exactly 5 behind and exactly level both fail.
    for (const Case& c : {Case{-5.0f, false}, Case{-4.99f, true}, Case{-0.1f, true}, Case{0.0f, false},
                          Case{0.5f, false}, Case{-5.1f, false}}) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(player->IsPassPoint({kX, 0.0f, 100.0f + c.offset}), c.passed);
    }
    // Sliding back after a crash the runner still faces forward: no point ahead of it counts as passed.
    StartAndCruise(2);
    player->StartCrash(1);
    for (int i = 0; i < 30; ++i) {
        game.Tick();
        const glm::vec3 p = player->transform().position();
        // The nearest point, 0.05 ahead, is the one the backward slide could most easily carry the
        // runner across, so it is tested on each frame of the slide.
        for (float ahead : {0.05f, 0.5f, 3.0f}) {
            EXPECT_FALSE(player->IsPassPoint(p + glm::vec3(0.0f, 0.0f, ahead)));
        }
    }
}

class PlayerStreak : public RunnerFixture, public testing::WithParamInterface<int> {};

TEST_P(PlayerStreak, CleanPassesStepTheSpeedAndTheFifthStartsTheSprintExceptOnSnowLevels) {
    const int level = GetParam();
    // Of the two levels this suite runs, 4 is a snow level and 2 is not.
    const bool snow = level % 4 == 0;
    for (int i = 0; i < 7; ++i) {  // the seventh keeps the finish slow-down away
        AddWall(1, 30.0f + 20.0f * static_cast<float>(i));
    }
    StartAndCruise(level);
    float expected = Tuning().speedStart;
    for (int k = 1; k <= 4; ++k) {
        PassWalls(1);
        // The steps add up: after the second wall the speed is speedStart + speedDoor[0] +
        // speedDoor[1]. The table is indexed from 0 and the streak from 1, hence k - 1.
        expected += Tuning().speedDoor[static_cast<size_t>(k - 1)];
        EXPECT_EQ(player->perfectNum, k);
        EXPECT_NEAR(Speed(), expected, kEps);
        // A single wall moves the camera's count by three, so it stands at 12 after the fourth
        // pass.
        EXPECT_EQ(GameCamera::Instance->desPerfectNum, 3 * k);
    }
    PassWalls(1);
    EXPECT_EQ(player->isRun, !snow);
    // On a snow level the fifth pass leaves the speed of the fourth unchanged; elsewhere the
    // sprint replaces the summed speed with speedMax.
    EXPECT_NEAR(Speed(), snow ? expected : Tuning().speedMax, kEps);
    EXPECT_EQ(player->perfectNum, 5);
    if (snow) {
        PassWalls(1);
        EXPECT_EQ(player->perfectNum, 6) << "the streak goes on counting";
        EXPECT_NEAR(Speed(), expected, kEps) << "no step after the fourth";
    }
}

INSTANTIATE_TEST_SUITE_P(NormalAndSnow, PlayerStreak, testing::Values(2, 4));

TEST_F(PlayerDoors, TripleCountsOnceAndTheSprintNeverEndsInsideIt) {
    // A clean triple: one streak step, three field-of-view steps.
    AddWall(3, 30.0f, false, true);
    AddWall(3, 34.0f, false, false);
    AddWall(3, 38.0f, true, true);
    // A triple in the sprint with one charge left, then a single wall.
    AddWall(3, 70.0f, false, true);
    AddWall(3, 74.0f, false, false);
    AddWall(3, 78.0f, true, true);
    AddWall(1, 100.0f);
    AddWall(1, 120.0f);
    StartAndCruise(2);
    PassWalls(3);
    EXPECT_EQ(player->perfectNum, 1);
    EXPECT_EQ(GameCamera::Instance->desPerfectNum, 3);
    EXPECT_NEAR(Speed(), Tuning().speedStart + Tuning().speedDoor[0], kEps);

    // StartRun begins the sprint with perfectNum as its charges, so this must be set before the
    // call.
    player->perfectNum = 1;
    player->StartRun();
    for (int wall = 3; wall <= 4; ++wall) {
        // enterDoor moves past a wall's index once that wall is dealt with, so the loop ends on
        // the first frame after it, before the next wall of the triple can change the charge.
        while (player->enterDoor <= wall) {
            game.Tick();
        }
        EXPECT_TRUE(player->isRun) << "wall " << wall;
        EXPECT_EQ(player->perfectNum, 1);
    }
    while (player->enterDoor <= 5) {
        game.Tick();
    }
    EXPECT_FALSE(player->isRun) << "the third wall spends the last charge";
    // The value -100 marks a streak that has just come out of a sprint. Wall 6 brings it to 0
    // instead of adding one, and only wall 7 makes it 1.
    EXPECT_EQ(player->perfectNum, -100);
    PassWalls(1);
    EXPECT_EQ(player->perfectNum, 0) << "the first wall after the sprint counts nothing";
    PassWalls(1);
    EXPECT_EQ(player->perfectNum, 1);
}

TEST_F(PlayerDoors, CrashAnalyticsNameTheWallAndWhatCameBefore) {
    AddWall(1, 30.0f, true, true);
    AddWall(3, 60.0f, false, true);
    AddWall(3, 64.0f, false, false);
    AddWall(3, 68.0f, true, true);
    AddWall(3, 90.0f, true, true);
    struct Case {
        int doorNum;
        float ratio;
        int enterDoor;
        int holeNum;
        const char* first;   // null: no first event
        const char* second;  // null: no second event
    };
    // The first event names the wall that was hit, the second what came before it. Walls 1 to 3
    // form the triple, so enterDoor 2 is its second wall and gives "Door5_2", with wall 1 as the
    // earlier "Door3". With enterDoor 0 there is no earlier wall and no second event, unless a
    // hole number is set: 8 gives "Hole8", which also takes the place of an earlier wall. The last
    // row reports no wall, so its second event starts with a blank.
    const Case cases[] = {
        {0, 0.5f, 0, -1, "Door0_up Door0_up", nullptr},
        {1, 0.1f, 1, -1, "Door1_up Door1_up", "Door1_up Door1"},
        {1, 0.5f, 1, -1, "Door1_side Door1_side", "Door1_side Door1"},
        {2, 0.9f, 1, -1, "Door1_up Door1_up", "Door1_up Door1"},
        {3, 0.5f, 2, -1, "Door5_side Door5_2", "Door5_side Door3"},
        {3, 0.5f, 1, -1, "Door5_side Door5_1", "Door5_side Door1"},
        {3, 0.5f, 3, -1, "Door5_side Door5_3", "Door5_side Door3"},
        {3, 0.5f, 4, -1, "Door3_side Door3_side", "Door3_side Door3"},
        {3, 0.5f, 5, -1, "Door3_side Door3_side", "Door3_side Door3"},
        {4, 0.5f, 1, 8, "Door4_up Door4_up", "Door4_up Hole8"},
        {4, 0.8f, 1, -1, "Door4_side Door4_side", "Door4_side Door1"},
        {7, 0.5f, 0, 8, nullptr, " Hole8"},
    };
    StartRun(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.doorNum << " e=" << c.enterDoor << " r=" << c.ratio);
        game.log().Clear();
        // CrashFlurry is called directly on these values, so no row needs a real collision, and
        // each row sets all of them so that nothing carries over from the row before.
        player->enterDoor = c.enterDoor;
        player->animatorController->ratio = c.ratio;
        gm->holeNum = c.holeNum;
        player->CrashFlurry(c.doorNum);
        std::vector<std::string> logged;
        for (const auto& line : game.log().Lines()) {
            if (line.text.starts_with("analytics: Count_hit")) {
                logged.push_back(line.text);
            }
        }
        std::vector<std::string> expected;
        for (const char* event : {c.first, c.second}) {
            if (event != nullptr) {
                expected.push_back(std::string("analytics: Count_hit ") + event);
            }
        }
        // Comparing whole lists checks the order and also catches an extra event where the table
        // has null.
        EXPECT_EQ(logged, expected);
    }
}

TEST_F(PlayerDoors, RetryPointIsTheStartTheLastWallOrJustBeforeTheHole) {
    AddWall(1, 100.0f);
    world->doorRatio[0] = 0.3f;
    world->posList.clear();
    for (int i = 1; i <= 100; ++i) {
        // A hundred samples 20 units apart make a sample's index divided by 100 its share of the
        // track.
        world->posList.push_back({kX, 0.0f, 20.0f * static_cast<float>(i)});
    }
    engine::GameObject* bridge = game.scene().CreateObject("Bridge(Clone)");
    Hole* hole = bridge->CreateChild("Hole")->AddComponent<Hole>();
    gm->hole = hole;
    StartRun(2);
    player->passedDoor = 0;
    EXPECT_DOUBLE_EQ(player->GetRetryRatio(), 0.05);
    player->passedDoor = 1;
    struct Case {
        float holeX;
        double expected;
    };
    // The hole at z = 412: 12 before it is z = 400, sample index 19 (the 20th), so 0.19.
    for (const Case& c : {Case{kX + 1.0f, 0.3f}, Case{kX - 0.5f, 0.3f}, Case{kX + 1.5f, 0.19}}) {
        SCOPED_TRACE(c.holeX);
        hole->transform().SetPosition({c.holeX, 0.0f, 412.0f});
        EXPECT_NEAR(player->GetRetryRatio(), c.expected, 1e-6);
    }
}

TEST_F(PlayerDoors, FallHidesThePassedWallsAndRetryPutsTheRunnerBack) {
    engine::GameObject* first = AddWall(1, 30.0f);
    engine::GameObject* second = AddWall(1, 60.0f);
    world->doorRatio[0] = 0.2f;
    StartAndCruise(2);
    PassWalls(1);
    gm->StartFail();
    EXPECT_FALSE(first->activeSelf());
    EXPECT_TRUE(second->activeSelf());
    EXPECT_FALSE(player->follower->enabled());
    // The fall must leave no routine running, or it could go on moving the runner while the retry
    // waits.
    EXPECT_EQ(player->RunningRoutineCount(), 0);
    gm->ShowRetry();
    // One wall was passed, so the runner returns to the ratio stored for wall 0, the 0.2 set
    // above.
    EXPECT_NEAR(player->follower->GetPercent(), 0.2, 1e-6);
    EXPECT_FALSE(player->follower->enabled()) << "waits for the first touch";
}

TEST_F(PlayerDoors, GuideLineShowsOnlyWhenFacingTheNextWallInACleanRun) {
    AddWall(1, 60.0f);
    AddWall(1, 90.0f);
    StartRun(2);
    engine::GameObject* line = player->animatorController->line.Get();
    ASSERT_NE(line, nullptr);
    game.Tick();
    EXPECT_FALSE(line->activeSelf()) << "hidden during the start ramp";
    // Long enough for the start ramp to finish; the wall at z 60 is still ahead, as the distance
    // check below needs.
    Seconds(2.3f);
    EXPECT_TRUE(line->activeSelf());
    const glm::vec3 box = player->animatorController->box->transform().localScale;
    const float d = glm::distance(player->transform().position(), world->doorList[0]->transform().position());
    EXPECT_NEAR(line->transform().localScale.x, box.x + 0.02f, kEps);
    EXPECT_NEAR(line->transform().localScale.y, box.y + 0.025f, kEps);
    // The length follows the distance to the wall, which changes as the runner moves, so the
    // tolerance is wider than for the width and height.
    EXPECT_NEAR(line->transform().localScale.z, d - 0.1f, 0.3f);

    gm->isRetry = true;
    game.Tick();
    EXPECT_FALSE(line->activeSelf()) << "hidden while a retry waits";
    gm->isRetry = false;
    game.Tick();
    EXPECT_TRUE(line->activeSelf());

    // A wall 2 degrees off the runner's heading.
    const glm::vec3 wall = world->doorList[0]->transform().position();
    const float along = wall.z - Z();
    // The sideways shift is distance times tan(2 degrees), about 1.05 units for a wall 30 units
    // away, so the angle holds wherever the runner has got to.
    world->doorList[0]->transform().SetPosition({kX + along * std::tan(glm::radians(2.0f)), 0.0f, wall.z});
    game.Tick();
    EXPECT_FALSE(line->activeSelf()) << "hidden when not facing the wall";
    world->doorList[0]->transform().SetPosition(wall);
    game.Tick();
    EXPECT_TRUE(line->activeSelf());

    player->perfectNum = 5;
    player->StartRun();
    game.Tick();
    EXPECT_FALSE(line->activeSelf()) << "hidden in the sprint";
    player->StopRun();
    game.Tick();
    EXPECT_TRUE(line->activeSelf());
    // Both walls are now behind the runner, which leaves no next wall to point at.
    PassWalls(2);
    game.Tick();
    EXPECT_FALSE(line->activeSelf()) << "hidden after the last wall";
}

// The obvious moves on the first level, where a touch breaks nothing and a crash would repeat for
// ever: the shipped tallest and widest walls on the real runner, the pose dragged all the way through
// the shell's drag handler. The opposite drag crashes at the same wall, so the wall stands for real.
struct AllTheWay {
    const char* wall;
    float drag;  // screen units per frame, sideways
    float ratio;
    bool crashes;
};
// "Door0FullyLeft", "Door4FullyRightCrashes": CTest's names carry the printed parameter.
std::string AllTheWayName(const AllTheWay& c) {
    std::string name = c.wall;
    // Keeps what follows the last slash: "Part/Door0" with a negative drag becomes
    // "Door0FullyLeft". Without a slash, rfind gives npos, which wraps to 0 when 1 is added, so
    // the whole name stays.
    name = name.substr(name.rfind('/') + 1) + (c.drag < 0.0f ? "FullyLeft" : "FullyRight");
    return c.crashes ? name + "Crashes" : name;
}
// GoogleTest finds this overload through the type's namespace. Without it the struct would be
// printed as raw bytes, including the address held in the wall pointer, which can differ from run
// to run.
void PrintTo(const AllTheWay& c, std::ostream* os) {
    *os << AllTheWayName(c);
}

class PlayerDoorsAllTheWay : public RunnerFixture, public testing::WithParamInterface<AllTheWay> {};

TEST_P(PlayerDoorsAllTheWay, PassesTheTallestWallFullyLeftAndTheWidestFullyRightOnTheFirstLevel) {
    const AllTheWay& c = GetParam();
    const engine::Prefab* prefab = engine::Resources::Load(c.wall);
    ASSERT_NE(prefab, nullptr);
    engine::GameObject* wall = game.scene().Instantiate(*prefab);
    wall->transform().SetPosition({kX, 0.0f, 30.0f});
    // The four lists are read by the same index, so each needs one entry for this wall. The ratio
    // is its z as a share of 2000 units: 30 / 2000 = 0.015.
    world->doorList.emplace_back(wall);
    world->keyDoorFlag.push_back(true);
    world->reduceDoorFlag.push_back(true);
    world->doorRatio.push_back(30.0f / 2000.0f);
    StartRun(1);
    bool crashed = false;
    for (int i = 0; i < 600 && player->passedDoor < 1 && !crashed; ++i) {
        ShellManager::Instance->OnDragDe(nullptr, {c.drag, 0.0f});
        game.Tick();
        // Recorded on each frame because the loop must end at the first crash; on this level the
        // wall stays whole and the runner would hit it again.
        crashed = player->isCrash;
    }
    EXPECT_GT(Z(), 25.0f) << "ran to the wall";
    // Exact equality works because the long drag pushes the ratio against its limit, 0 or 1, where
    // it stops.
    EXPECT_EQ(player->animatorController->ratio, c.ratio);
    EXPECT_EQ(crashed, c.crashes);
    EXPECT_EQ(player->passedDoor, c.crashes ? 0 : 1);
}

// Each wall appears with both drags: Door0 lets ratio 0 through and stops 1, and Door4 does the
// reverse.
INSTANTIATE_TEST_SUITE_P(TallestAndWidest, PlayerDoorsAllTheWay,
                         testing::Values(AllTheWay{"Part/Door0", -400.0f, 0.0f, false},
                                         AllTheWay{"Part/Door4", 400.0f, 1.0f, false},
                                         AllTheWay{"Part/Door0", 400.0f, 1.0f, true},
                                         AllTheWay{"Part/Door4", -400.0f, 0.0f, true}),
                         [](const testing::TestParamInfo<AllTheWay>& p) { return AllTheWayName(p.param); });

}  // namespace
