// The monkey's invariant checker: quiet on a healthy game, and naming each rule when a small fixture
// breaks it on the live scene; the progress rules judged on hand-made views of the game.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "engine/app/FocusTracker.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/UIAnchor.h"
#include "game/flow/GameManager.h"
#include "game/runner/AnimatorController.h"
#include "game/runner/Player.h"
#include "game/track/CacheManager.h"
#include "game/ui/screens/DialogPause.h"
#include "game/ui/screens/GameMenu.h"
#include "game/ui/shell/BackKeyManager.h"
#include "game/ui/shell/ShellManager.h"
#include "tests/support/GameHarness.h"
#include "tests/support/bot/Invariants.h"

namespace {

using test::Invariants;

// Starts a whole game for each test with one checker beside it. The checker compares a frame with
// what it saw before, so a test keeps using the same one.
class InvariantsOnGame : public ::testing::Test {
protected:
    void SetUp() override {
        game.Tick(5);  // tables, track, menus, the start menu entered
        ASSERT_NE(GameManager::Instance, nullptr);
        ASSERT_NE(ShellManager::Instance, nullptr);
        // The game must be healthy before a test touches it; otherwise a later report could not be
        // traced to the test's own change. This check also gives the checker its first state to
        // compare with.
        ASSERT_EQ(checker.Check(), std::nullopt);
    }
    // The broken rule after one more frame, or nothing.
    std::optional<std::string> AfterFrame() {
        // The frame runs before the check, so effects that wait for the end of a frame, such as
        // engine::Destroy, are visible to it.
        game.Tick(1);
        return checker.Check();
    }

    // Declared before the checker, so the game is built first and destroyed last.
    test::GameHarness game;
    Invariants checker;
};

TEST_F(InvariantsOnGame, AHealthyGameBreaksNothingThroughARun) {
    ShellManager::Instance->SetActiveMenu(E_MenuType::GameMenu);
    for (int i = 0; i < 120; ++i) {
        ASSERT_EQ(AfterFrame(), std::nullopt) << "frame " << i;
    }
    EXPECT_EQ(GameManager::Instance->State(), GameManager::E_State::GAME);
}

// Drives the pause through focus loss, minimizing, background and back key, with the rules checked
// after every frame. Lasting damage and states wrong for a single frame in between are both
// caught.
TEST_F(InvariantsOnGame, APauseItsCountdownAndLeavingTheGameBreakNothing) {
    using Event = engine::FocusTracker::Event;
    ShellManager::Instance->SetActiveMenu(E_MenuType::GameMenu);
    // Each step, then a stretch of frames: away and back, resume, back to the pause, resume for good.
    const std::vector<std::function<void()>> steps = {
        [this] { game.AppEvent(Event::FocusLost); },
        [this] { game.AppEvent(Event::Minimized); },
        [this] {
            // Both events arrive before the next frame, so the checker sees their combined result.
            game.AppEvent(Event::Restored);
            game.AppEvent(Event::FocusGained);
        },
        [] { BackKeyManager::Instance().ProcessPopups(); },
        [this] { game.AppEvent(Event::WillEnterBackground); },
        [this] { game.AppEvent(Event::DidEnterForeground); },
        [] { BackKeyManager::Instance().ProcessPopups(); },
    };
    for (size_t s = 0; s < steps.size(); ++s) {
        steps[s]();
        for (int i = 0; i < 100; ++i) {
            ASSERT_EQ(AfterFrame(), std::nullopt) << "step " << s << ", frame " << i;
        }
    }
    // More frames after the last resume let its countdown run out before the final state is
    // judged.
    for (int i = 0; i < 120; ++i) {
        ASSERT_EQ(AfterFrame(), std::nullopt) << "after the countdown, frame " << i;
    }
    // A finished countdown leaves time at full speed and no popup on the back key's stack.
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_EQ(BackKeyManager::Instance().PopFromStack(), std::nullopt);
}

// One way to break the running game and the report it must cause. The name becomes part of the
// test's name, so it has to be unique and made of letters and digits.
struct Breakage {
    const char* name;
    // Runs after SetUp has found the game healthy. It may tick frames itself, but the checker
    // looks again only after the one that AfterFrame adds.
    std::function<void(test::GameHarness&)> breakIt;
    const char* expected;  // a part of the description
};
// Printed as its name: CTest's test names carry the printed parameter, and bytes would change between builds.
void PrintTo(const Breakage& b, std::ostream* os) {
    *os << b.name;
}

class InvariantBroken : public InvariantsOnGame, public ::testing::WithParamInterface<Breakage> {};

AnimatorController& Pose() {
    return *GameManager::Instance->player->animatorController;
}

// Finds a pool with at least one idle object, so callers may take _Cache.front() without a test.
// If all are empty it throws, and googletest reports that as a failure of the case.
ResourceCache& SomePool() {
    auto& pools = GameManager::Instance->cacheManager->fxCache;
    for (auto& [id, pool] : pools) {
        if (!pool._Cache.empty()) {
            return pool;
        }
    }
    throw std::runtime_error("no idle pooled object");
}

// A run entered and paused from the HUD, as the back key does.
void EnterRunAndPause() {
    // The run has to be entered first, as the pause is asked of its HUD menu.
    ShellManager::Instance->SetActiveMenu(E_MenuType::GameMenu);
    ShellManager::Instance->GetMenu<GameMenu>(E_MenuType::GameMenu)->PauseAction();
}

// Gives null when no popup is open or when the top one has no component of type T.
template <class T>
T* TopDialog() {
    const auto top = BackKeyManager::Instance().PopFromStack();
    return top ? top->_obj->GetComponent<T>() : nullptr;
}

// Built before any game exists. The lambdas reach the singletons only when called, so nothing in
// this table may read them while it is being initialized.
const Breakage kBreakages[] = {
    {"PoseAboveOne", [](test::GameHarness&) { Pose().ratio = 1.25f; }, "pose ratio 1.25"},
    {"PoseNaN", [](test::GameHarness&) { Pose().ratio = std::nanf(""); }, "pose ratio"},
    {"StackEntryDestroyed",
     [](test::GameHarness& g) {
         // The stack keeps its entry while the object goes away, leaving a reference to something
         // destroyed.
         engine::GameObject* obj = g.scene().CreateObject("Gone");
         BackKeyManager::Instance()._stack.emplace_back(obj, "UIDialog", 9.0f);
         engine::Destroy(obj);  // gone at the end of the next frame
     },
     "destroyed object"},
    {"StackEntryWithoutDialog",
     [](test::GameHarness& g) {
         BackKeyManager::Instance()._stack.emplace_back(g.scene().CreateObject("Plain"), "", 9.0f);
     },
     "has no dialog"},
    {"StackEntryInactive",
     [](test::GameHarness& g) {
         // Uses a real pause dialog, so the entry is sound except for its object being switched
         // off.
         ShellManager::Instance->ShowDialogPause({});
         g.Tick(2);
         BackKeyManager::Instance()._stack.back()._obj->SetActive(false);
     },
     "is inactive"},
    {"TwoMenusEntered",
     [](test::GameHarness&) { ShellManager::Instance->GetMenu(E_MenuType::ShopMenu)->OnEnter(); },
     "2 menus entered"},
    {"NoActiveMenu", [](test::GameHarness&) { ShellManager::Instance->activeMenu = nullptr; },
     "no active menu"},
    {"ActiveMenuNotEntered",
     [](test::GameHarness&) {
         // Moves the pointer without entering the shop. The start menu is still the entered one,
         // and the two no longer agree.
         ShellManager::Instance->activeMenu = ShellManager::Instance->GetMenu(E_MenuType::ShopMenu);
     },
     "while the active menu is ShopMenu"},
    {"CardNumFour", [](test::GameHarness& g) { g.store().SetInt("CardNum", 4); }, "CardNum 4"},
    {"CardNumNegative", [](test::GameHarness& g) { g.store().SetInt("CardNum", -1); }, "CardNum -1"},
    {"PooledObjectIdleAndHandedOut",
     [](test::GameHarness&) {
         // The object is added to the handed-out list without leaving the idle list, so it is in
         // both at once.
         ResourceCache& pool = SomePool();
         pool._ItemInScene.push_back(pool._Cache.front());
     },
     "is both"},
    {"IdleObjectInUse", [](test::GameHarness&) { SomePool()._Cache.front()->SetActive(true); }, "is active"},
    {"DeadRefDereferenced",
     [](test::GameHarness& g) {
         // The frame between Destroy and the dereference is needed: the object is gone only at the
         // end of it, and before that the Ref is still alive.
         engine::Ref<engine::GameObject> ref(g.scene().CreateObject("Short-lived"));
         engine::Destroy(ref.Get());
         g.Tick(1);
#ifdef NDEBUG
         EXPECT_EQ(ref.operator->(), nullptr);
#else
         // Debug builds assert at the dereference itself; this is what the release build counts.
         engine::RefStats::CountDeadDereference();
#endif
     },
     "dereference(s) of a Ref"},
    {"BalanceBelowZero", [](test::GameHarness& g) { g.store().SetInt("Money", -5); }, "below 0"},
    {"BalanceRaisedOnTheStartMenu",
     [](test::GameHarness& g) { g.store().SetInt("Money", g.store().GetInt("Money", 0) + 7); },
     "by no pay rule"},
    {"LevelFell", [](test::GameHarness& g) { g.store().SetInt("Level", 0); }, "level fell from 1 to 0"},
    {"TimeHeldWithoutAPause",
     [](test::GameHarness&) { engine::Time::timeScale = DialogPause::kPausedTimeScale; }, "no pause open"},
    {"PauseAtFullSpeed",
     [](test::GameHarness&) {
         EnterRunAndPause();
         // Undoes the slowdown while the dialog stays open, which is the mismatch the rule looks
         // for.
         engine::Time::timeScale = 1.0f;
     },
     "(paused) but the time scale is 1"},
    {"CountdownAtFullSpeed",
     [](test::GameHarness& g) {
         EnterRunAndPause();
         g.Tick(1);
         // Closing starts the countdown and does not end the pause at once, so the time scale must
         // still be held back when it is set to 1 below.
         TopDialog<DialogPause>()->CloseAction();
         engine::Time::timeScale = 1.0f;
     },
     "(counting down) but the time scale is 1"},
    {"TwoPauses",
     [](test::GameHarness&) {
         EnterRunAndPause();
         // The shell opens this one directly, on top of the pause that the HUD has already opened.
         ShellManager::Instance->ShowDialogPause({});
     },
     "2 pauses are open"},
    {"PauseTheHudMissed",
     [](test::GameHarness&) {
         EnterRunAndPause();
         // The dialog stays open and just the HUD's own flag is cleared, so the two disagree.
         ShellManager::Instance->GetMenu<GameMenu>(E_MenuType::GameMenu)->isPause = false;
     },
     "the HUD does not know it"},
    {"TextOutOfTheSafeArea",
     [](test::GameHarness&) {
         engine::GameObject& start = ShellManager::Instance->GetMenu(E_MenuType::StartMenu)->gameObject();
         start.FindDeep("level")->GetComponent<engine::UIAnchor>()->offset.y = 40.0f;  // over the top edge
     },
     "labelLevel at"},
};

TEST_P(InvariantBroken, IsReportedByName) {
    const Breakage& b = GetParam();
    b.breakIt(game);
    // One frame has to be enough for the report; a rule that needed longer would fail here.
    const std::optional<std::string> broken = AfterFrame();
    // Stops the test when nothing was reported, before the optional is read below.
    ASSERT_TRUE(broken.has_value());
    EXPECT_NE(broken->find(b.expected), std::string::npos) << *broken;
}

// Uses the name of the breakage as the test's suffix, so a failing rule can be read from the test
// list.
INSTANTIATE_TEST_SUITE_P(Fixtures, InvariantBroken, ::testing::ValuesIn(kBreakages),
                         [](const ::testing::TestParamInfo<Breakage>& p) { return p.param.name; });

// The progress rules on views: what changed, and what the game was showing around the change.
class ProgressRules : public InvariantsOnGame {
protected:
    // A quiet starting view for both sides of a comparison. Its amounts differ, 300 for an unlock,
    // 40 for a level, 50 for a video and 3 coins, so a change in money points to a single rule.
    static Invariants::View Base() {
        Invariants::View v;
        v.live = true;
        v.money = 100;
        v.level = 6;
        v.unlockPrice = 300;
        v.levelPay = 40;
        v.videoCoin = 50;
        v.coinNum = 3;
        return v;
    }
    // A component of the scene to stand for an offering dialog or card.
    engine::Component* Source(const char* name) {
        // Serves as an identity in the list of offers; two calls give two different sources.
        return game.scene().CreateObject(name)->AddComponent<engine::Component>();
    }
};

// prev and now start equal, and a case changes just what matters to it. The money must be
// explained by what prev or now shows: shop, run, HUD or snow.
TEST_F(ProgressRules, EachChangeNeedsItsRule) {
    struct Case {
        const char* what;
        std::function<void(Invariants::View& prev, Invariants::View& now)> change;
        bool holds;
    };
    const Case cases[] = {
        {"an unlock in the shop",
         [](auto& p, auto& n) {
             // 400 less the unlock price of 300 leaves 100, with the shop open in both views.
             p.shopActive = n.shopActive = true;
             p.money = 400;
             n.money = 100;
         },
         true},
        {"nothing", [](auto&, auto&) {}, true},
        {"a coin in a run",
         [](auto& p, auto& n) {
             // Coin count 3 to 4 and money 100 to 101: one coin, paid once.
             p.inRun = n.inRun = p.hudActive = n.hudActive = true;
             n.coinNum = 4;
             n.money = 101;
         },
         true},
        {"two coins paid for one",
         [](auto& p, auto& n) {
             p.inRun = n.inRun = p.hudActive = n.hudActive = true;
             n.coinNum = 4;
             n.money = 102;
         },
         false},
        {"a coin the HUD missed",
         [](auto& p, auto& n) {
             // Without the HUD in either view a coin may be counted and not paid.
             p.inRun = n.inRun = true;
             n.coinNum = 4;
         },
         true},
        {"a coin outside a run",
         [](auto&, auto& n) {
             n.coinNum = 4;
             n.money = 101;
         },
         false},
        {"a coin on a snow run",
         [](auto& p, auto& n) {
             // The same change as the paid coin above, but prev is a snow run, where a coin is not
             // paid when it is picked up.
             p.inRun = n.inRun = p.hudActive = n.hudActive = p.snow = true;
             n.coinNum = 4;
             n.money = 101;
         },
         false},
        {"a win with its pay",
         [](auto& p, auto& n) {
             // Only prev is in the run, because the level rises as the run ends. The pay is
             // levelPay, 100 + 40 = 140.
             p.inRun = true;
             n.level = 7;
             n.money = 140;
         },
         true},
        {"a win without its pay",
         [](auto& p, auto& n) {
             p.inRun = true;
             n.level = 7;
         },
         false},
        {"a snow win with the run's coins",
         [](auto& p, auto& n) {
             // A snow win pays the coins of the run in place of levelPay: 100 + 3 = 103.
             p.inRun = p.snow = true;
             n.level = 7;
             n.coinNum = 3;
             n.money = 103;
         },
         true},
        {"a snow win with the level pay",
         [](auto& p, auto& n) {
             p.inRun = p.snow = true;
             n.level = 7;
             n.money = 140;
         },
         false},
        {"a declined snow level skipped",
         [](auto& p, auto& n) {
             // A snow level may be passed outside a run and without pay; a plain level may not, as
             // the next case shows.
             p.snow = true;
             n.level = 7;
         },
         true},
        {"a level skipped outside a run", [](auto&, auto& n) { n.level = 7; }, false},
        {"two levels at once",
         [](auto& p, auto& n) {
             // Level 6 to 8 is refused even though the pay for one win is right.
             p.inRun = true;
             n.level = 8;
             n.money = 140;
         },
         false},
        {"a shop video",
         [](auto& p, auto& n) {
             p.shopActive = n.shopActive = true;
             n.money = 150;
         },
         true},
        {"a shop video outside the shop", [](auto&, auto& n) { n.money = 150; }, false},
        {"the price read before the unlock",
         [](auto& p, auto& n) {
             // The price that counts is the 300 of prev. The 500 in now is already the price of
             // the next unlock.
             p.shopActive = n.shopActive = true;
             p.money = 400;
             n.money = 100;
             n.unlockPrice = 500;
         },
         true},
        {"a wrong price in the shop",
         [](auto& p, auto& n) {
             // The balance falls by 250, which is not the price of 300.
             p.shopActive = n.shopActive = true;
             p.money = 400;
             n.money = 150;
         },
         false},
        {"a decrease outside the shop",
         [](auto& p, auto& n) {
             // The fall is exactly the price, but no shop is open to spend it in.
             p.money = 400;
             n.money = 100;
         },
         false},
    };
    for (const Case& c : cases) {
        // The checker remembers paid offers, so each case gets a new one.
        Invariants fresh;
        Invariants::View prev = Base();
        Invariants::View now = Base();
        c.change(prev, now);
        const std::optional<std::string> broken = fresh.CheckProgress(prev, now);
        EXPECT_EQ(!broken.has_value(), c.holds) << c.what << ": " << broken.value_or("held");
    }
}

// The two calls share one checker on purpose: the second payment of the card is refused because
// the first one was remembered.
TEST_F(ProgressRules, AnOfferPaysOnceAndOnlyItsAmount) {
    Invariants rules;
    engine::Component* gift = Source("Gift");
    engine::Component* card = Source("Card");
    Invariants::View prev = Base();
    // Offers are listed in prev, since a dialog may be gone by the frame in which its money
    // arrives.
    prev.offers = {{gift, 80}, {card, 25}};
    Invariants::View now = prev;
    now.money = prev.money + 105;  // both in one frame
    EXPECT_EQ(rules.CheckProgress(prev, now), std::nullopt);
    // Copies the offers as well, so the card is still on show for 25 and the amount alone would
    // pass.
    prev = now;
    now.money += 25;  // the card again
    EXPECT_TRUE(rules.CheckProgress(prev, now).has_value());

    // A checker without memory of payments, so the refusal below can come only from the amount, 81
    // where 80 was offered.
    Invariants other;
    Invariants::View before = Base();
    before.offers = {{gift, 80}};
    Invariants::View after = before;
    after.money += 81;
    EXPECT_TRUE(other.CheckProgress(before, after).has_value());
}

}  // namespace
