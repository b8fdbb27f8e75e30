// The in-run HUD in the whole game: its layout per level, the progress bar, the streak gauge's
// direction and colours, the coin pickup on ordinary and snow levels, and the pause guards.
#include "game/ui/screens/GameMenu.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/spline/SplineFollower.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "game/flow/GameManager.h"
#include "game/runner/Player.h"
#include "game/ui/screens/MoneyItem.h"
#include "game/ui/shell/ShellManager.h"
#include "tests/game/ui/UiTestScene.h"
#include "tests/support/GameHarness.h"

namespace {

// The game booted on a stored level and the run entered through the start menu's press.
struct HudRun {
    // The harness keeps a pointer to the store, so store is declared before game: it is built
    // first and destroyed last. The values are written after the harness is built but before its
    // first tick, which is early enough for the boot to pick them up.
    explicit HudRun(int level, int money = 0) : game(test::GameHarnessDef().Store(&store)) {
        store.SetInt("IsFirst", 1);
        store.SetInt("RoleId", 1);
        store.SetInt("Level", level);
        store.SetInt("Money", money);
        // The boot gets at most 120 frames to clear isFirstLogin. The bound turns a boot that
        // hangs into failing checks instead of an endless loop.
        for (int i = 0; i < 120 && GameManager::Instance->isFirstLogin; ++i) {
            game.Tick(1);
        }
        ShellManager::Instance->OnPressDe(ShellManager::Instance->box.Get(), true);
        // The runner stands still, so nothing of the run refreshes the gauge behind the test's back.
        Runner().follower->SetEnabled(false);
    }
    // These accessors look the objects up through the singletons on each call, so they give the
    // HUD and runner of the game booted last. Use them only while a HudRun is alive.
    static GameMenu& Hud() { return *ShellManager::Instance->GetMenu<GameMenu>(E_MenuType::GameMenu); }
    static Player& Runner() { return *GameManager::Instance->player; }
    // The gauge group is reached as the parent of its fill sprite. Its own active flag tells
    // whether the whole gauge is switched on.
    static engine::GameObject& Gauge() { return *Hud().spriteLeft->gameObject().parent(); }
    // Fill amount after k fifths of the gauge's range: k = 0 gives fillSt, k = 5 gives fillEnd,
    // and k = 2 gives fillSt plus 0.4 of the range. The range is read from the HUD, so the tests
    // hold if its ends are moved.
    static float Fifth(int k) {
        const GameMenu& hud = Hud();
        return hud.fillSt + static_cast<float>(k) * (hud.fillEnd - hud.fillSt) / 5.0f;
    }
    // Counts the children under the popups root whether shown or not, so callers compare two
    // readings rather than rely on the absolute number.
    int Popups() const { return static_cast<int>(ShellManager::Instance->popupsRoot->childCount()); }

    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    test::GameHarness game;
};

TEST(GameMenuEnter, FirstLevelShowsOnlyTheLevelAndTheProgress) {
    struct Case {
        int level;
        glm::vec3 labelAt;
        bool extras;  // gauge group, balance and midObj
    };
    // Level 1 keeps the label at the origin with the extras off. Level 2 moves it down by 63 and
    // switches them on.
    for (const Case c : {Case{1, glm::vec3(0.0f), false}, Case{2, glm::vec3(0.0f, -63.0f, 0.0f), true}}) {
        SCOPED_TRACE(c.level);
        HudRun run(c.level, 321);
        GameMenu& hud = HudRun::Hud();
        ASSERT_EQ(ShellManager::Instance->activeMenu.Get(), &hud);
        EXPECT_EQ(GameManager::Instance->State(), GameManager::E_State::GAME);
        EXPECT_EQ(hud.label->text, "level: " + std::to_string(c.level));
        EXPECT_EQ(hud.label->transform().localPosition, c.labelAt);
        EXPECT_EQ(hud.moneyItem->gameObject().activeSelf(), c.extras);
        EXPECT_EQ(hud.midObj->activeSelf(), c.extras);
        EXPECT_FALSE(hud.rootObj0->activeSelf());
        EXPECT_TRUE(hud.rootObj1->activeSelf());
        EXPECT_TRUE(hud.root->activeSelf());
        // The balance text is filled in on level 1 too, although moneyItem is inactive there.
        EXPECT_EQ(hud.labelMoney->text, "321");
        // A streak changes nothing on the first level.
        HudRun::Runner().perfectNum = 3;
        hud.Refresh();
        EXPECT_EQ(HudRun::Gauge().activeSelf(), c.extras);
        // On level 1 the refresh leaves the text at X0 even with perfectNum at 3, so the level
        // decides before the streak is looked at.
        EXPECT_EQ(hud.labelNum->text, c.extras ? "X3" : "X0");
    }
}

TEST(GameMenuProgress, BarFollowsTheRunnerFromTwentyToTheFullLength) {
    HudRun run(2);
    GameMenu& hud = HudRun::Hud();
    // The widths fit 310 times the percentage, cut to a whole number and held at 20 or more: 0.05
    // gives 15.5 and is raised to 20, while 0.999 gives 309.69 and is cut to 309.
    for (const auto& [percent, width] :
         std::vector<std::pair<double, int>>{{0.0, 20}, {0.05, 20}, {0.5, 155}, {0.999, 309}, {1.0, 310}}) {
        SCOPED_TRACE(percent);
        // The follower is disabled, so the percentage set here stays put while the tick lets the
        // HUD read it.
        HudRun::Runner().follower->SetPercent(percent);
        run.game.Tick(1);
        EXPECT_EQ(hud.spriteProgress->width, width);
        EXPECT_EQ(hud.spriteProgress->height, 32);
        EXPECT_EQ(hud.w, width);
    }
}

// The gauge does not run from the old streak to the new one. It starts one fifth away from the
// target, below it when the streak grew and above it otherwise. A drop from 4 to 1 therefore runs
// from 2/5 to 1/5, and an unchanged 3 runs from 4/5 back to 3/5.
TEST(GameMenuGauge, MovesOneFifthTowardsTheStreak) {
    struct Case {
        const char* name;
        int pre;
        int p;
        int from;  // fifths of the range
        int to;
    };
    const std::vector<Case> cases = {
        {"a streak growing from 2 to 3", 2, 3, 2, 3},
        {"a refresh without change", 3, 3, 4, 3},
        {"a full streak fills the gauge", 4, 5, 4, 5},
        {"a streak dropping", 4, 1, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HudRun run(2);
        GameMenu& hud = HudRun::Hud();
        // preNum is the streak the HUD showed last. Setting it by hand picks the direction without
        // playing the earlier streak.
        hud.preNum = c.pre;
        HudRun::Runner().perfectNum = c.p;
        hud.Refresh();
        // The first step runs at once: one frame along from the start.
        EXPECT_NEAR(hud.spriteLeft->fillAmount, HudRun::Fifth(c.from), 0.01f);
        run.game.Tick(10);
        const float between = hud.spriteLeft->fillAmount;
        // Taking min and max lets one strict check serve both rising and falling cases; ten frames
        // in, the fill must have left the start and not yet reached the end.
        EXPECT_GT(between, std::min(HudRun::Fifth(c.from), HudRun::Fifth(c.to)));
        EXPECT_LT(between, std::max(HudRun::Fifth(c.from), HudRun::Fifth(c.to)));
        run.game.Tick(30);
        EXPECT_FLOAT_EQ(hud.spriteLeft->fillAmount, HudRun::Fifth(c.to));
        EXPECT_EQ(hud.spriteLeft->color, hud.GetColor(HudRun::Fifth(c.to)));
        EXPECT_EQ(hud.labelNum->color, hud.spriteLeft->color);
        EXPECT_EQ(hud.labelNum->text, "X" + std::to_string(c.p));
        // The refresh stores the new streak, so the next one compares against it.
        EXPECT_EQ(hud.preNum, c.p);
    }
}

TEST(GameMenuGauge, StreakZeroHidesItAndTheSprintHidesTheFlash) {
    struct Case {
        const char* name;
        int p;
        bool isRun;
        bool gauge;
        bool flash;
    };
    const std::vector<Case> cases = {
        {"streak 0", 0, false, false, false},
        {"a streak flashes", 2, false, true, true},
        {"no flash in the sprint", 4, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HudRun run(2);
        GameMenu& hud = HudRun::Hud();
        // With 1 as the previous streak, the first case is a drop to 0 and the other two are
        // growth.
        hud.preNum = 1;
        HudRun::Runner().perfectNum = c.p;
        HudRun::Runner().isRun = c.isRun;
        hud.Refresh();
        EXPECT_EQ(HudRun::Gauge().activeSelf(), c.gauge);
        EXPECT_EQ(hud.tween0->gameObject().activeSelf(), c.flash);
        // Ordinary levels show the streak number and keep the coin display off, the reverse of
        // snow levels. activeSelf reads the object's own flag, so this also holds in the streak 0
        // case, where the gauge group is off.
        EXPECT_FALSE(hud.coinObj->activeSelf());
        EXPECT_TRUE(hud.labelNum->gameObject().activeSelf());
    }
}

// The colour jumps at the start of each half instead of running smoothly. Green starts at 183
// (three quarters from 213 to 173), reaches 173 just below the middle, then drops to about 123 at
// the middle and ends at 106.
TEST(GameMenuColour, BlendsThreeQuartersToAllTheWayInEachHalf) {
    uitest::UiTestScene s;
    GameMenu& hud = *s.scene->CreateObject("GameMenu")->AddComponent<GameMenu>();
    const float mid = hud.fillSt + (hud.fillEnd - hud.fillSt) * 0.5f;
    const auto rgb = [](float r, float g, float b) {
        return glm::vec4(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
    };
    EXPECT_EQ(GameMenu::C1, rgb(255, 213, 25));
    EXPECT_EQ(GameMenu::C2, rgb(255, 173, 29));
    EXPECT_EQ(GameMenu::C3, rgb(255, 106, 25));
    struct Case {
        float fill;
        glm::vec4 expected;
    };
    for (const Case& c :
         {Case{hud.fillSt, glm::mix(GameMenu::C1, GameMenu::C2, 0.75f)}, Case{mid - 1e-6f, GameMenu::C2},
          Case{mid, glm::mix(GameMenu::C2, GameMenu::C3, 0.75f)}, Case{hud.fillEnd, GameMenu::C3}}) {
        SCOPED_TRACE(c.fill);
        const glm::vec4 got = hud.GetColor(c.fill);
        for (int k = 0; k < 4; ++k) {
            // The tolerance covers float rounding and the tiny step below the middle, where the
            // blend is just short of C2.
            EXPECT_NEAR(got[k], c.expected[k], 1e-4f);
        }
    }
}

TEST(GameMenuCoin, OrdinaryLevelPaysAtOnceAndFliesOneCoin) {
    HudRun run(2, 40);
    GameMenu& hud = HudRun::Hud();
    hud.UpdateCoin();
    EXPECT_EQ(run.store.GetInt("Money", 0), 41);
    EXPECT_EQ(hud.moneyItem->coins.size(), 1u);
    // The counter keeps the balance from before the pickup as its base, so the label can count
    // from 40 to 41 although the store already holds 41.
    EXPECT_EQ(hud.moneyItem->coin_base_num, 40);
    run.game.Tick(120);
    EXPECT_TRUE(hud.moneyItem->coins.empty());
    EXPECT_EQ(hud.labelMoney->text, "41");
}

TEST(GameMenuCoin, SnowLevelFillsTheGaugeWithTheShareCollected) {
    HudRun run(4, 40);
    GameMenu& hud = HudRun::Hud();
    GameManager& manager = *GameManager::Instance;
    EXPECT_FALSE(HudRun::Gauge().activeSelf());  // no coin yet
    manager.coinNum = 3;
    // 3 of 12 coins is a quarter, so the fill expected below is fillSt plus 0.25 of the range.
    manager.coinAllNum = 12;
    hud.UpdateCoin();
    EXPECT_EQ(run.store.GetInt("Money", 0), 40);  // paid with the result
    EXPECT_TRUE(hud.moneyItem->coins.empty());
    EXPECT_TRUE(HudRun::Gauge().activeSelf());
    EXPECT_TRUE(hud.coinObj->activeSelf());
    EXPECT_FALSE(hud.labelNum->gameObject().activeSelf());
    EXPECT_FALSE(hud.tween0->gameObject().activeSelf());
    EXPECT_EQ(hud.labelCoin->text, "3/12");
    const float fill = hud.fillSt + (hud.fillEnd - hud.fillSt) * 0.25f;
    EXPECT_FLOAT_EQ(hud.spriteLeft->fillAmount, fill);
    EXPECT_EQ(hud.spriteLeft->color, hud.GetColor(fill));
}

TEST(GameMenuPause, OpensOnceAndNotAfterTheLastDoorOrInAHole) {
    struct Case {
        const char* name;
        // Runs after the HudRun is built, because it reaches the runner, manager and HUD through
        // their singletons.
        std::function<void()> before;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"in the run", [] {}, true},
        {"after the last door", [] { HudRun::Runner().passedDoor = HudRun::Runner().doorAllNum; }, false},
        {"inside a hole", [] { GameManager::Instance->isInHole = true; }, false},
        {"already paused", [] { HudRun::Hud().isPause = true; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HudRun run(2);
        GameMenu& hud = HudRun::Hud();
        // Without doors, a fresh run would already have passedDoor equal to doorAllNum, and the
        // first case would not differ from the second.
        ASSERT_GT(HudRun::Runner().doorAllNum, 0);
        c.before();
        const int before = run.Popups();
        // The back key and the button run the same action; the second press is guarded.
        ShellManager::Instance->BackPressed();
        hud.PauseAction();
        // Two presses may add one popup at most, and none when a guard holds.
        EXPECT_EQ(run.Popups() - before, c.opens ? 1 : 0);
        // Opening the pause hides the HUD root; a refused pause has to leave it showing.
        EXPECT_EQ(hud.root->activeSelf(), !c.opens);
        if (c.opens) {
            EXPECT_TRUE(hud.isPause);
            hud.AfterPause();
            EXPECT_FALSE(hud.isPause);
            EXPECT_TRUE(hud.root->activeSelf());
        }
    }
}

TEST(GameMenuShow, HideAllAndShowAllReplayTheBringIn) {
    HudRun run(2);
    GameMenu& hud = HudRun::Hud();
    // Thirty frames let the first bring-in finish, so the BringIn state at the end can only come
    // from ShowAll.
    run.game.Tick(30);
    ASSERT_EQ(hud.Controller()->State(), ControlStateController::ControlState::Active);
    hud.HideAll();
    EXPECT_FALSE(hud.root->activeSelf());
    hud.ShowAll();
    EXPECT_TRUE(hud.root->activeSelf());
    EXPECT_EQ(hud.Controller()->State(), ControlStateController::ControlState::BringIn);
}

}  // namespace
