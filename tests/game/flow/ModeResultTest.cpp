// The judgement of a run (win at the track's end, loss by a fall), the results it writes into the
// save, and the way a finished run returns to the start menu, on the whole game scene.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include <fmt/format.h>

#include "engine/spline/SplineFollower.h"
#include "game/data/GlobalCsv.h"
#include "game/flow/GameManager.h"
#include "game/flow/ModeManager.h"
#include "game/flow/NormalMode.h"
#include "game/flow/StatusManager.h"
#include "game/runner/Player.h"
#include "game/track/WorldGenerator.h"
#include "game/ui/screens/DialogLose.h"
#include "game/ui/screens/DialogResult.h"
#include "game/ui/shell/BackKeyManager.h"
#include "game/ui/shell/ShellManager.h"
#include "tests/support/GameHarness.h"

namespace {

using test::GameHarness;

// A booted game on a stored level and balance, with a run under way. The runner is held in place by
// hand (its follower off) so a test decides when it stands at the finish.
class ModeRun {
public:
    explicit ModeRun(int level, int money = 0, int cards = 0) : game(test::GameHarnessDef().Store(&store)) {
        store.SetInt("IsFirst", 1);
        store.SetInt("RoleId", 1);
        store.SetInt("Level", level);
        store.SetInt("Money", money);
        store.SetInt("CardNum", cards);
        if (StatusManager::Instance == nullptr) {
            game.scene().CreateObject("StatusManager")->AddComponent<StatusManager>();
        }
        game.Tick(1);
        // Entering the in-run menu starts the run, as a press on the start menu does.
        Shell().SetActiveMenu(E_MenuType::GameMenu);
        EXPECT_EQ(Manager().State(), GameManager::E_State::GAME);
        Hold(glm::vec3(0.0f, 0.0f, -3.0f));
        game.Tick(1);
    }

    static GameManager& Manager() { return *GameManager::Instance; }
    static ShellManager& Shell() { return *ShellManager::Instance; }
    NormalMode& Mode() { return dynamic_cast<NormalMode&>(*Manager().modeManager->current); }

    void Hold(const glm::vec3& position) {
        Player& player = *Manager().player;
        if (engine::SplineFollower* follower = player.follower.Get()) {
            follower->follow = false;
        }
        player.transform().SetPosition(position);
    }
    // Stands the runner at `distance` from the finish point and runs one frame.
    void StandFromEnd(float distance) {
        Hold(Manager().worldGenerator->endPoint + glm::vec3(distance, 0.0f, 0.0f));
        game.Tick(1);
    }
    int Stored(const char* key) { return store.GetInt(key, -1); }
    bool InStartMenu() { return Shell().activeMenu.Get() == Shell().GetMenu(E_MenuType::StartMenu); }
    // The dialog on top of the back-key stack, by its template's name; "none" when no dialog is open.
    static std::string TopDialog() {
        for (auto it = BackKeyManager::Instance()._stack.rbegin();
             it != BackKeyManager::Instance()._stack.rend(); ++it) {
            if (const engine::GameObject* dialog = it->_obj.Get()) {
                std::string name = dialog->name();
                return name.substr(0, name.find("(Clone)"));
            }
        }
        return "none";
    }
    template <class T>
    static T* Top() {
        for (auto it = BackKeyManager::Instance()._stack.rbegin();
             it != BackKeyManager::Instance()._stack.rend(); ++it) {
            if (engine::GameObject* dialog = it->_obj.Get()) {
                return dialog->GetComponent<T>();
            }
        }
        return nullptr;
    }
    void TickSeconds(float seconds) { game.Tick(static_cast<int>(seconds * 60.0f + 0.5f)); }

    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    GameHarness game;
};

TEST(ModeJudgement, TheWinNeedsTheRunnerStrictlyWithinHalfAUnitOfTheEnd) {
    ModeRun run(2);
    run.StandFromEnd(0.5f);
    EXPECT_FALSE(run.Mode().isOver);
    EXPECT_EQ(ModeRun::Manager().State(), GameManager::E_State::GAME);
    run.StandFromEnd(0.45f);
    EXPECT_TRUE(run.Mode().isOver);
    EXPECT_EQ(ModeRun::Manager().State(), GameManager::E_State::UI);
    EXPECT_EQ(run.game.log().Count("analytics: Level level_win0 2"), 1);
    // Standing on at the end judges nothing more.
    run.game.Tick(30);
    EXPECT_EQ(run.Stored("Level"), 3);
    EXPECT_EQ(run.game.log().Count("level_win"), 1);
}

TEST(ModeJudgement, AFallIsJudgedOnceAndBlocksALaterWin) {
    ModeRun run(2, 50);
    ModeRun::Manager().StartFail();
    ModeRun::Manager().StartFail();
    EXPECT_TRUE(run.Mode().isOver);
    EXPECT_EQ(run.game.log().Count("analytics: Level level_fail0 2"), 1);
    // The state stays GAME after a loss; only a win sets UI.
    EXPECT_EQ(ModeRun::Manager().State(), GameManager::E_State::GAME);
    run.StandFromEnd(0.0f);
    EXPECT_EQ(run.game.log().Count("level_win"), 0);
    EXPECT_EQ(run.Stored("Level"), 2);
    EXPECT_EQ(run.Stored("Money"), 50);
    EXPECT_EQ(run.Stored("CardNum"), 0);
}

TEST(ModeJudgement, AFallAfterTheWinDoesNothing) {
    ModeRun run(2);
    run.StandFromEnd(0.0f);
    ASSERT_EQ(run.Stored("Level"), 3);
    ModeRun::Manager().modeManager->LoseGame();
    EXPECT_EQ(run.game.log().Count("level_fail"), 0);
    EXPECT_EQ(run.Stored("Level"), 3);
}

TEST(ModeJudgement, AContinuedRunCanStillBeWonOnce) {
    ModeRun run(6, 10);
    ModeRun::Manager().StartFail();
    // The shell holds the mode's continuation for the lose dialog.
    ASSERT_TRUE(ModeRun::Shell()._action);
    ModeRun::Shell()._action();
    EXPECT_FALSE(run.Mode().isOver);
    run.StandFromEnd(0.0f);
    run.game.Tick(5);
    EXPECT_EQ(run.game.log().Count("level_win"), 1);
    EXPECT_EQ(run.Stored("Level"), 7);
    EXPECT_EQ(run.Stored("Money"), 10 + GlobalCsv::Get().levelCoin[1]);
}

TEST(ModeJudgement, ANewRunResetsTheMode) {
    ModeRun run(2);
    run.StandFromEnd(0.0f);
    ASSERT_TRUE(run.Mode().isOver);
    ModeRun::Manager().modeManager->Init();
    EXPECT_FALSE(run.Mode().isOver);
    EXPECT_EQ(ModeRun::Manager().modeManager->type, E_ModeType::Normal);
}

// What a win writes: the level's pay (a snow level pays the coins picked up), a card on card levels
// while fewer than three wait, and the next level.
TEST(ModeResults, AWinPaysAdvancesAndAddsACard) {
    constexpr int kCoinsPicked = -1;  // the pay is the run's coins, not a table value
    struct Case {
        int level;
        int coinsPicked;
        int cardsBefore;
        int pay;  // index into the tuning record's levelCoin, or kCoinsPicked
        int expectedCards;
    };
    const Case cases[] = {
        {8, 17, 0, kCoinsPicked, 0},   // snow level: the run's coins, no card
        {4, 0, 1, kCoinsPicked, 1},    // snow level without a coin picked up
        {5, 9, 0, 0, 1},               // ordinary levels: the fixed pay, whatever was picked up
        {6, 9, 0, 1, 0},               // no card on level 6
        {7, 0, 2, 2, 3},               // the third card
        {3, 0, 3, 2, 3},               // three cards wait already
        {1, 0, 0, 0, 1},               // the first level
        {500, 6, 0, kCoinsPicked, 0},  // no analytics from level 500 on, still advanced
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("level {}", c.level));
        ModeRun run(c.level, 100, c.cardsBefore);
        const std::vector<int>& levelCoin = GlobalCsv::Get().levelCoin;  // loaded by the boot
        ASSERT_GE(levelCoin.size(), 3U);
        const int expectedPay = c.pay == kCoinsPicked ? c.coinsPicked : levelCoin[static_cast<size_t>(c.pay)];
        ModeRun::Manager().coinNum = c.coinsPicked;
        run.StandFromEnd(0.0f);
        EXPECT_EQ(run.Stored("Money"), 100 + expectedPay);
        EXPECT_EQ(run.Stored("CardNum"), c.expectedCards);
        EXPECT_EQ(run.Stored("Level"), c.level + 1);
        EXPECT_EQ(run.game.log().Count("level_win"), c.level <= 499 ? 1 : 0);
    }
}

TEST(ModeResults, ALostSnowLevelIsSkippedOnlyWhenNotContinued) {
    struct Case {
        int level;
        int expectedLevel;
    };
    for (const Case c : {Case{8, 9}, Case{6, 6}}) {
        SCOPED_TRACE(fmt::format("level {}", c.level));
        ModeRun run(c.level, 40);
        ModeRun::Manager().StartFail();
        EXPECT_EQ(run.Stored("Level"), c.level);
        run.TickSeconds(1.1f);
        DialogLose* lose = ModeRun::Top<DialogLose>();
        ASSERT_NE(lose, nullptr);
        lose->CloseAction();  // declined
        run.TickSeconds(0.4f);
        EXPECT_TRUE(run.InStartMenu());
        EXPECT_EQ(run.Stored("Level"), c.expectedLevel);
        EXPECT_EQ(run.Stored("Money"), 40);
    }
}

// Money and Level at the int limits: a win holds them there (no signed overflow, which the sanitizer
// build would stop at), and the result dialog, its video reward and the next level still work. A
// stored level below 1 is repaired to 1 before it is played.
TEST(ModeResults, AWinAtTheIntLimitsSaturatesAndAStoredLevelBelowOneIsRepaired) {
    struct Case {
        int level;
        int money;
        int expectedLevel;
        int expectedMoney;  // -1: 100 and the first level's pay
    };
    const Case cases[] = {
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MAX - 1, INT_MAX - 3, INT_MAX, INT_MAX},
        {INT_MAX, 0, INT_MAX, -2},  // the pay of a level with INT_MAX % 4 == 3
        {-5, 100, 2, -1},
        {0, 100, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("level {} money {}", c.level, c.money));
        ModeRun run(c.level, c.money);
        run.store.SetInt("Rate", 1);  // no rating question between the dialogs
        const std::vector<int>& levelCoin = GlobalCsv::Get().levelCoin;
        ASSERT_GE(levelCoin.size(), 3U);
        ModeRun::Manager().coinNum = 0;
        run.StandFromEnd(0.0f);
        EXPECT_TRUE(run.Mode().isOver);
        EXPECT_EQ(run.Stored("Level"), c.expectedLevel);
        const int expectedMoney = c.expectedMoney == -1   ? 100 + levelCoin[0]
                                  : c.expectedMoney == -2 ? levelCoin[2]
                                                          : c.expectedMoney;
        EXPECT_EQ(run.Stored("Money"), expectedMoney);
        // The result dialog reads the stored level and balance and counts the pay up.
        run.TickSeconds(3.2f);
        EXPECT_EQ(ModeRun::TopDialog(), "DialogResult");
        // The video's triple pay on top.
        DialogResult* result = ModeRun::Top<DialogResult>();
        ASSERT_NE(result, nullptr);
        result->AdDone();
        run.TickSeconds(2.0f);
        EXPECT_GE(run.Stored("Money"), expectedMoney);
        if (c.money == INT_MAX) {
            EXPECT_EQ(run.Stored("Money"), INT_MAX);
        }
    }
    // The level a lost snow level skips to holds at the limit too.
    ModeRun run(INT_MAX);
    StatusManager::Instance->ResultMoneyLose();
    EXPECT_EQ(run.Stored("Level"), INT_MAX);
}

TEST(ModeResults, ResultMoneyLoseAdvancesTheStoredLevel) {
    ModeRun run(12);
    StatusManager::Instance->ResultMoneyLose();
    EXPECT_EQ(run.Stored("Level"), 13);
    StatusManager::Instance->ResultGame(false);
    EXPECT_EQ(run.Stored("Level"), 13);
}

// The end-of-run dialogs on their schedule: the result 3 s after a win, the lose dialog 1 s after a fall,
// and a fall cancels a win's dialog still pending.
TEST(ModeEndOfRun, TheResultDialogOpensThreeSecondsAfterTheWin) {
    ModeRun run(2);
    run.store.SetInt("Rate", 1);  // the like-game question, asked already, stays away
    run.StandFromEnd(0.0f);
    run.TickSeconds(2.9f);
    EXPECT_EQ(ModeRun::TopDialog(), "none");
    run.TickSeconds(0.2f);
    EXPECT_EQ(ModeRun::TopDialog(), "DialogResult");
    EXPECT_EQ(run.Stored("Level"), 3);
}

TEST(ModeEndOfRun, TheLoseDialogOpensOneSecondAfterAFallAndCancelsAPendingWin) {
    ModeRun run(2);
    run.StandFromEnd(0.0f);
    // A fall reported after the win is absorbed by the mode; the shell's lose path, when it runs,
    // still cancels the win's pending dialog.
    ModeRun::Shell().ShowDialogLoseDelay([] {});
    run.TickSeconds(0.9f);
    EXPECT_EQ(ModeRun::TopDialog(), "none");
    run.TickSeconds(0.2f);
    EXPECT_EQ(ModeRun::TopDialog(), "DialogLose");
    EXPECT_FALSE(ModeRun::Shell().IsInvoking("ShowDialogWin"));
    run.TickSeconds(3.0f);
    EXPECT_EQ(ModeRun::TopDialog(), "DialogLose");
}

}  // namespace
