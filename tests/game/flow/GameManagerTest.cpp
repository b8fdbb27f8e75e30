// Start-up, run set-up and the level cycle of the game manager, on the whole game scene.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/host/ScriptedHost.h"
#include "engine/spline/SplineFollower.h"
#include "game/data/TableError.h"
#include "game/flow/GameManager.h"
#include "game/runner/Player.h"
#include "game/track/WorldGenerator.h"
#include "game/ui/screens/GameMenu.h"
#include "game/ui/screens/HandItem.h"
#include "game/ui/shell/ShellManager.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TestPaths.h"

namespace {

using test::GameHarness;

// Drives the whole game through GameHarness and checks what the manager leaves in the store, the
// log and the scene. Tick advances frames, and start-up happens within the first one, so tests
// read the manager only after ticking. The preference store carries progress: tests set Level or
// RoleId there and then call the manager, which works from those values. A store handed to the
// harness outlives it, which lets one test play several launches.
GameManager& Manager() {
    return *GameManager::Instance;
}

TEST(GameManagerStartup, FirstLaunchOwnsRoleOneAndLogsTheDeviceOnce) {
    // Declared outside the inner block, so the second harness finds what the first launch saved.
    auto store = engine::PreferenceStore::OpenInMemory();
    {
        GameHarness game(test::GameHarnessDef().Store(&store));
        game.Tick(2);
        EXPECT_EQ(store.GetInt("IsFirst", 0), 1);
        EXPECT_EQ(store.GetInt("RoleId", 0), 1);
        EXPECT_EQ(store.GetInt("RoleFlag1", 0), 1);
        EXPECT_EQ(game.log().Count("analytics: Device device Medium"), 1);
        ASSERT_TRUE(Manager().player);
        EXPECT_EQ(Manager().player->gameObject().name(), "Role01(Clone)");
        EXPECT_EQ(Manager().worldGenerator->buildCount, 1);
        EXPECT_EQ(Manager().worldGenerator->builtLevel, 1);
    }
    GameHarness again(test::GameHarnessDef().Store(&store));
    again.Tick(2);
    EXPECT_EQ(again.log().Count("analytics: Device"), 0);
}

TEST(GameManagerStartup, AStoreThatLostItsRoleIsRepairedWithoutAnEvent) {
    auto store = engine::PreferenceStore::OpenInMemory();
    store.SetInt("IsFirst", 1);
    GameHarness game(test::GameHarnessDef().Store(&store));
    game.Tick(1);
    // The -1 default shows that the id was written, not merely read as a default.
    EXPECT_EQ(store.GetInt("RoleId", -1), 1);
    EXPECT_EQ(store.GetInt("RoleFlag1", 0), 1);
    EXPECT_EQ(game.log().Count("analytics: Device"), 0);
}

TEST(GameManagerStartup, AStoredRoleWithoutARecordFallsBackToRoleOne) {
    auto store = engine::PreferenceStore::OpenInMemory();
    store.SetInt("IsFirst", 1);
    store.SetInt("RoleId", 999);
    GameHarness game(test::GameHarnessDef().Store(&store));
    game.Tick(1);
    ASSERT_TRUE(Manager().player);
    EXPECT_EQ(Manager().player->gameObject().name(), "Role01(Clone)");
    EXPECT_TRUE(game.log().Contains("role 999 has no record"));
}

TEST(GameManagerStartup, ChangingTheRoleReplacesTheRunner) {
    GameHarness game;
    game.Tick(1);
    // A Ref turns false once its object is destroyed, so it shows whether the old runner is gone.
    engine::Ref<Player> first = Manager().player;
    game.store().SetInt("RoleId", 3);
    Manager().InitPlayer();
    // The old runner goes away at the end of a frame, so the check needs one more tick.
    game.Tick(1);
    EXPECT_FALSE(first);
    ASSERT_TRUE(Manager().player);
    EXPECT_EQ(Manager().player->gameObject().name(), "Role03(Clone)");
}

TEST(GameManagerStartup, TheLoadingCoverWaitsThirtyFramesAndTheHost) {
    struct Case {
        const char* what;
        bool withHost;
        int64_t timeLeft;
        int hiddenAtFrame;  // 0: never within the test
    };
    // The cover needs both conditions: 30 frames have passed and the host, if there is one,
    // reports no time left. With 5 left it must still be up at frame 30.
    for (const Case c : {Case{"no host", false, 0, 30}, Case{"host done", true, 0, 30},
                         Case{"host still loading", true, 5, 0}}) {
        SCOPED_TRACE(c.what);
        engine::ScriptedHost host;
        host.SetResult("internalGetTimeLeft", engine::HostValue{c.timeLeft});
        GameHarness game(test::GameHarnessDef().Host(c.withHost ? &host : nullptr));
        // Stopping at 29 and adding one frame pins the limit from both sides.
        game.Tick(29);
        EXPECT_TRUE(Manager().isFirstLogin);
        game.Tick(1);
        EXPECT_EQ(Manager().isFirstLogin, c.hiddenAtFrame == 0);
        if (c.withHost) {
            EXPECT_EQ(host.CallCount("internalHideFakeLoading"), c.hiddenAtFrame == 0 ? 0 : 1);
            EXPECT_EQ(host.CallCount("internalShowAdsBanner"), c.hiddenAtFrame == 0 ? 0 : 1);
        }
    }
}

TEST(GameManagerStartup, ADamagedTableStopsStartUpBeforeTheSaveIsTouched) {
    test::TempDir dir;
    for (const auto& entry : std::filesystem::directory_iterator(test::ContentTablesDir())) {
        std::filesystem::copy(entry.path(), dir.path() / entry.path().filename());
    }
    // The leading line break puts the short record on a line of its own. The unnamed stream closes
    // at the end of the statement, so the bytes are written out before the game reads the file.
    std::ofstream(dir.path() / "Role.csv", std::ios::binary | std::ios::app) << "\r\n13,Role13\r\n";
    auto store = engine::PreferenceStore::OpenInMemory();
    GameHarness game(test::GameHarnessDef().Tables(dir.path()).Store(&store));
    try {
        game.Tick(1);
        FAIL() << "start-up went on with a damaged table";
    } catch (const TableError& e) {
        EXPECT_NE(std::string(e.what()).find("Role.csv:"), std::string::npos) << e.what();
    }
    // A normal first launch writes IsFirst and the role, so an empty store proves that the tables
    // are loaded before the save is written.
    EXPECT_TRUE(store.All().empty());
}

class GameManagerRun : public ::testing::Test {
protected:
    void SetUp() override { game.Tick(1); }
    // Stores the level first, because entering GAME takes the level from the store. Entering GAME
    // while already in it starts a new run.
    void StartRunAt(int level) {
        game.store().SetInt("Level", level);
        Manager().SetState(GameManager::E_State::GAME);
    }
    GameHarness game;
};

TEST_F(GameManagerRun, OnlyTheFirstRunUsesTheStartUpTrack) {
    WorldGenerator& world = *Manager().worldGenerator;
    StartRunAt(1);
    // The track built at start-up serves the first run, so the count stays at 1; the later runs
    // build their own.
    EXPECT_EQ(world.buildCount, 1);
    EXPECT_EQ(Manager().State(), GameManager::E_State::GAME);
    EXPECT_TRUE(Manager().player->isStartMove);
    StartRunAt(1);  // started again after a loss
    EXPECT_EQ(world.buildCount, 2);
    StartRunAt(2);
    EXPECT_EQ(world.buildCount, 3);
    EXPECT_EQ(world.builtLevel, 2);
}

TEST_F(GameManagerRun, LevelEventsCarryTheLevelOverFiftyAndStopAtFiveHundred) {
    struct Case {
        int level;
        const char* expected;  // null: no event
    };
    // The number in the event name is the level divided by 50, rounded down: 49 gives 0, 73 gives
    // 1 and 499 gives 9. Level 500 logs nothing.
    for (const Case c :
         {Case{49, "analytics: Level level_start0 49"}, Case{50, "analytics: Level level_start1 50"},
          Case{73, "analytics: Level level_start1 73"}, Case{499, "analytics: Level level_start9 499"},
          Case{500, nullptr}}) {
        SCOPED_TRACE(c.level);
        game.log().Clear();
        StartRunAt(c.level);
        if (c.expected) {
            EXPECT_EQ(game.log().Count(c.expected), 1);
        } else {
            EXPECT_EQ(game.log().Count("analytics: Level"), 0);
        }
    }
}

TEST_F(GameManagerRun, StartingTheSameLevelAgainLogsARestart) {
    StartRunAt(7);
    EXPECT_EQ(game.log().Count("level_restart"), 0);
    // LevelStart remembers the level last started; finding 7 there again is what makes the next
    // start a restart.
    EXPECT_EQ(game.store().GetInt("LevelStart", -1), 7);
    game.log().Clear();
    StartRunAt(7);
    // The restart event comes in addition to the start event, not in its place.
    EXPECT_EQ(game.log().Count("analytics: Level level_start0 7"), 1);
    EXPECT_EQ(game.log().Count("analytics: Level level_restart0 7"), 1);
}

TEST_F(GameManagerRun, PlayerIsOverStrictlyInsideHalfAUnit) {
    Manager().worldGenerator->endPoint = {0.0f, 0.0f, 10.0f};
    auto& runner = Manager().player->transform();
    // The distance is exactly 0.5, which binary floats hold without error, so this tests the
    // strict comparison; 9.51 leaves about 0.49.
    runner.SetPosition({0.0f, 0.0f, 9.5f});
    EXPECT_FALSE(Manager().IsPlayerOver());
    runner.SetPosition({0.0f, 0.0f, 9.51f});
    EXPECT_TRUE(Manager().IsPlayerOver());
}

TEST_F(GameManagerRun, RetryPausesWithTheHandAndTheTouchResumes) {
    StartRunAt(2);
    Manager().StartFail();
    EXPECT_FALSE(Manager().player->follower->enabled());
    Manager().ShowRetry();
    EXPECT_TRUE(Manager().isRetry);
    EXPECT_TRUE(ShellManager::Instance->handItem->IsShown());
    // No wall passed yet: the run continues from the start of the path.
    EXPECT_DOUBLE_EQ(Manager().player->follower->GetPercent(), 0.05);
    Manager().HideRetry();
    EXPECT_FALSE(Manager().isRetry);
    EXPECT_FALSE(ShellManager::Instance->handItem->IsShown());
    EXPECT_TRUE(Manager().player->follower->enabled());
    const GameMenu* hud = ShellManager::Instance->GetMenu<GameMenu>(E_MenuType::GameMenu);
    EXPECT_TRUE(hud->root->activeInHierarchy() &&
                hud->Controller()->State() == ControlStateController::ControlState::BringIn);
}

TEST_F(GameManagerRun, TheLevelCycle) {
    // level:                        1  2  3  4  5  6  7  8  9 10 11 12
    const bool snow[] = {false, false, false, true, false, false, false, true, false, false, false, true};
    // The pattern has a period of four: snow on multiples of four, an ad on the level before, such
    // as 3 and 7, and a card on odd levels.
    const bool ad[] = {false, false, true, false, false, false, true, false, false, false, true, false};
    const bool card[] = {true, false, true, false, true, false, true, false, true, false, true, false};
    for (int level = 1; level <= 12; ++level) {
        SCOPED_TRACE(level);
        game.store().SetInt("Level", level);
        EXPECT_EQ(Manager().IsSnowScene(false), snow[level - 1]);
        EXPECT_EQ(Manager().IsAdReward(), ad[level - 1]);
        EXPECT_EQ(Manager().IsCardReward(false), card[level - 1]);
        // After a win the stored level is one ahead: isAfter looks at the level just played.
        game.store().SetInt("Level", level + 1);
        EXPECT_EQ(Manager().IsSnowScene(true), snow[level - 1]);
        EXPECT_EQ(Manager().IsCardReward(true), card[level - 1]);
    }
    // The level judged here is 0: a multiple of four, so snow, and a card level although the even
    // levels in the table are not.
    game.store().SetInt("Level", 1);
    EXPECT_TRUE(Manager().IsCardReward(true));  // v = 0
    EXPECT_TRUE(Manager().IsSnowScene(true));
}

}  // namespace
