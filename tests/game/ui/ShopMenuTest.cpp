// The role shop in the booted game: the tab it opens on, the random unlock with and without its
// highlight, selecting roles, the video for coins, and a balance too short for the price.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/host/ScriptedHost.h"
#include "engine/ui/UIBoxCollider.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UITexture.h"
#include "engine/ui/UITweener.h"
#include "game/data/CsvUtils.h"
#include "game/data/GlobalCsv.h"
#include "game/flow/GameManager.h"
#include "game/platform/Platform.h"
#include "game/runner/Player.h"
#include "game/ui/screens/GroupItem.h"
#include "game/ui/screens/MoneyItem.h"
#include "game/ui/screens/ShopItem.h"
#include "game/ui/screens/ShopMenu.h"
#include "game/ui/shell/ShellManager.h"
#include "tests/game/ui/LabelContrast.h"
#include "tests/support/GameHarness.h"

namespace {

// Boots the whole game on an in-memory store and a scripted host, opens the shop, calls the menu's
// actions directly, and reads the outcome from saved values, logged analytics lines, host calls
// and widget state. Every test starts from a `Shop` fixture, which seeds the save before the first
// tick. Tests that need an exact balance write Money after boot, when the price can be read, and
// call OnEnter() again so the menu works from it. Timed effects advance only through game ticks,
// so a test controls how far the highlight or the coin flight has run.
constexpr int kShopFps = 60;

struct Shop {
    // A booted game whose save owns roles 1..owned (and `extra`), with `role` selected and `money` coins;
    // without `withHost`, the game runs with no host, as the desktop does by default.
    Shop(int owned, int role, int money, std::vector<int> extra = {}, bool withHost = true)
        : game(test::GameHarnessDef().Store(&store).Host(withHost ? &host : nullptr)) {
        store.SetInt("IsFirst", 1);
        store.SetInt("Level", 2);
        store.SetInt("RoleId", role);
        store.SetInt("Money", money);
        for (int id = 1; id <= owned; ++id) {
            store.SetInt("RoleFlag" + std::to_string(id), 1);
        }
        for (int id : extra) {
            store.SetInt("RoleFlag" + std::to_string(id), 1);
        }
        for (int i = 0; i < 120 && GameManager::Instance->isFirstLogin; ++i) {
            game.Tick(1);
        }
        EXPECT_FALSE(GameManager::Instance->isFirstLogin);
        ShellManager::Instance->SetActiveMenu(E_MenuType::ShopMenu);
        game.Tick(1);
        game.log().Clear();
    }
    ~Shop() { Platform::isEditor = false; }

    ShopMenu& Menu() const { return *ShellManager::Instance->GetMenu<ShopMenu>(E_MenuType::ShopMenu); }
    // Cells count from 0 while role ids start at 1, so on the coin tab role 8 sits in Cell(7).
    ShopItem& Cell(int n) const { return *Menu().nowGroupItem->Cell(n); }
    // The cells whose frame is up, in cell order.
    std::vector<int> Framed() const {
        std::vector<int> out;
        const GroupItem& group = *Menu().nowGroupItem;
        for (size_t n = 0; n < group.shopArry.size(); ++n) {
            if (group.shopArry[n]->selectObj->activeSelf()) {
                out.push_back(static_cast<int>(n));
            }
        }
        return out;
    }
    // The default of -1 separates a key that was never written from one saved as 0.
    int Save(const std::string& key) { return store.GetInt(key, -1); }
    int Events(const char* text) const { return game.log().Count(text); }
    // Rounds to the nearest whole frame: 1.1 s gives 66 frames and 3 s gives 180.
    void Seconds(float s) { game.Tick(static_cast<int>(s * kShopFps + 0.5f)); }

    // `game` holds pointers to the store and the host, so both are declared before it: they are
    // built first and destroyed last.
    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    engine::ScriptedHost host;
    // mutable lets the const Events() reach the game's log.
    mutable test::GameHarness game;
};

// An unset reference counts as not shown, and so does an active object under an inactive parent.
bool Shown(const engine::Ref<engine::GameObject>& obj) {
    return obj && obj->activeInHierarchy();
}

// The game's own toast as the player sees it: its text while it is on the screen with some opacity,
// empty otherwise. Found by the name of its label, anywhere under the shell.
std::string ToastSeen() {
    const engine::GameObject* obj = ShellManager::Instance->gameObject().FindDeep("labelToast");
    const auto* label = obj != nullptr ? obj->GetComponent<engine::UILabel>() : nullptr;
    if (label == nullptr || !obj->activeInHierarchy() || label->finalAlpha() <= 0.0f) {
        return "";
    }
    return label->text;
}

// A tap on the shown look of the unlock button, through its collider as a touch would go.
void TapUnlock(ShopMenu& menu) {
    engine::GameObject* look =
        Shown(menu.buttonWhiteRight) ? menu.buttonWhiteRight.Get() : menu.buttonGrayRight.Get();
    look->FindChild("UnlockRandom")->GetComponent<engine::UIBoxCollider>()->NotifyClick();
}

TEST(ShopMenu, OpensOnTheSelectedRolesTabUnlessAnAffordableUnlockWaits) {
    struct Case {
        const char* name;
        int owned;
        int role;
        int moneyOverPrice;  // added to the price; negative: short
        int tab;
    };
    // Each row also owns roles 2 and 9, so the selected role is always an owned one. With `owned`
    // 1, six of the eight coin roles stay locked; with 8 none does, and 500 spare coins no longer
    // pull the menu to the first tab.
    const Case cases[] = {
        {"a coin role selected", 1, 2, 0, 0},
        {"a card role, unlock affordable", 1, 9, 0, 0},
        {"a card role, one coin short", 1, 9, -1, 1},
        {"a card role, every coin role owned", 8, 9, 500, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shop s(c.owned, c.role, 0, {2, 9});
        // The constructor opened the shop with no coins, so the tab must be chosen again from this
        // balance. An offset of -1 leaves it one coin under the price.
        s.store.SetInt("Money", CsvUtils::GetRandomNum() + c.moneyOverPrice);
        s.Menu().OnEnter();
        EXPECT_EQ(s.Menu().currentIndex, c.tab);
        EXPECT_EQ(Shown(s.Menu().groupArry[0]), c.tab == 0);
        EXPECT_EQ(Shown(s.Menu().groupArry[1]), c.tab == 1);
        EXPECT_EQ(Shown(s.Menu().tab[static_cast<size_t>(c.tab)]), true);
        EXPECT_EQ(Shown(s.Menu().untab[static_cast<size_t>(c.tab)]), false);
        // The second tab shows its text instead of the buttons.
        EXPECT_EQ(Shown(s.Menu().labelInfo), c.tab == 1);
        EXPECT_EQ(Shown(s.Menu().buttonWhiteRight) || Shown(s.Menu().buttonGrayRight), c.tab == 0);
    }
}

TEST(ShopMenu, OneCandidateIsUnlockedAtOnce) {
    // Roles 1 to 7 are owned, which leaves role 8 as the single coin role to draw.
    Shop s(7, 1, 0);
    const int price = CsvUtils::GetRandomNum();
    s.store.SetInt("Money", price + 5);
    s.Menu().OnEnter();
    ASSERT_TRUE(Shown(s.Menu().buttonWhiteRight));
    s.Menu().UnlockRandom();
    EXPECT_FALSE(s.Menu().isRandom);
    EXPECT_EQ(s.Save("RoleFlag8"), 1);
    EXPECT_EQ(s.Save("RoleId"), 8);
    EXPECT_EQ(s.Save("UnlockNum"), 1);
    EXPECT_EQ(s.Save("Money"), 5);
    EXPECT_EQ(s.Events("analytics: Role RoleId Unlock"), 1);
    EXPECT_EQ(s.Events("analytics: UI Button_Click UnlockRandom"), 1);
    EXPECT_EQ(s.Framed(), std::vector<int>{7});
    EXPECT_TRUE(s.Cell(7).checkObj->activeSelf());
    EXPECT_TRUE(s.Cell(7).roleObj->gameObject().activeSelf());
    // The price is read again after the purchase instead of reusing `price`, so the label has to
    // match whatever price applies now.
    EXPECT_EQ(s.Menu().labelUnlockNum[0]->text, std::to_string(CsvUtils::GetRandomNum()));
    EXPECT_EQ(s.Menu().labelMoney->text, "5");
    // Nothing is left to buy: the button turns grey.
    EXPECT_FALSE(Shown(s.Menu().buttonWhiteRight));
    EXPECT_TRUE(Shown(s.Menu().buttonGrayRight));
}

TEST(ShopMenu, ThreeCandidatesRunTheHighlightThenSelectTheDraw) {
    Shop s(5, 1, 0);  // candidates: roles 6, 7, 8 in cells 5, 6, 7
    const int price = CsvUtils::GetRandomNum();
    s.store.SetInt("Money", price);
    s.Menu().OnEnter();
    uint32_t seed = 1;
    // Looks for a seed whose first draw from three candidates is index 2, which is role 8 in cell
    // 7. This relies on UnlockRandom() making that same draw first.
    for (;; ++seed) {
        engine::Random::InitState(seed);
        if (engine::Random::Range(0, 3) == 2) {
            break;
        }
    }
    // The search used up the draw it was looking for, so the generator is seeded again to let
    // UnlockRandom() receive it.
    engine::Random::InitState(seed);
    s.Menu().UnlockRandom();
    ASSERT_TRUE(s.Menu().isRandom);
    // Paid and owned before the reveal.
    EXPECT_EQ(s.Save("Money"), 0);
    EXPECT_EQ(s.Save("RoleFlag8"), 1);
    EXPECT_EQ(s.Save("UnlockNum"), -1);  // not yet written
    s.Menu().UnlockRandom();             // ignored while it runs
    EXPECT_EQ(s.Events("analytics: UI Button_Click UnlockRandom"), 1);

    std::vector<int> steps{s.Framed().at(0)};
    // The limit of 180 frames turns a highlight that never ends into a failed assertion below.
    for (int frame = 0; frame < 3 * kShopFps && s.Menu().isRandom; ++frame) {
        s.game.Tick(1);
        const std::vector<int> framed = s.Framed();
        ASSERT_EQ(framed.size(), 1u);
        // The frame on which isRandom drops is left out, so `steps` holds only the running
        // highlight. It makes three full rounds of cells 5, 6, 7 and then 5, 6, which is eleven
        // entries; the landing on 7 is checked separately.
        if (s.Menu().isRandom && framed[0] != steps.back()) {
            steps.push_back(framed[0]);
        }
    }
    ASSERT_FALSE(s.Menu().isRandom);
    const std::vector<int> expected{5, 6, 7, 5, 6, 7, 5, 6, 7, 5, 6};
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(s.Framed(), std::vector<int>{7});
    EXPECT_TRUE(s.Cell(7).checkObj->activeSelf());
    EXPECT_EQ(s.Save("RoleId"), 8);
    EXPECT_EQ(s.Save("UnlockNum"), 1);
    EXPECT_NE(s.Save("RoleFlag6"), 1);
    EXPECT_NE(s.Save("RoleFlag7"), 1);
    EXPECT_EQ(s.Events("analytics: Role RoleId Unlock"), 2);
    EXPECT_EQ(s.Events("analytics: Role RoleId Use"), 1);
}

TEST(ShopMenu, LeavingMidHighlightStillSelectsThePaidRole) {
    Shop s(5, 1, 0);
    s.store.SetInt("Money", CsvUtils::GetRandomNum());
    s.Menu().OnEnter();
    s.Menu().UnlockRandom();
    ASSERT_TRUE(s.Menu().isRandom);
    s.Menu().BackAction();
    EXPECT_FALSE(s.Menu().isRandom);
    EXPECT_EQ(s.Save("UnlockNum"), 1);
    // The draw is not seeded here, so any of roles 6 to 8 may come up; the test asks only that the
    // selected role is a newly bought one.
    const int role = s.Save("RoleId");
    EXPECT_GE(role, 6);
    EXPECT_EQ(s.Save("RoleFlag" + std::to_string(role)), 1);
}

TEST(ShopMenu, ShortBalanceToastsAndChangesNothing) {
    Shop s(1, 1, 0);
    const int price = CsvUtils::GetRandomNum();
    s.store.SetInt("Money", price - 1);
    s.Menu().OnEnter();
    EXPECT_TRUE(Shown(s.Menu().buttonGrayRight));
    s.host.Clear();
    s.Menu().UnlockRandom();
    const engine::HostCall* toast = s.host.LastCall("showToastShort");
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->args, std::vector<engine::HostArg>{std::string("Not Enough Money!")});
    // This host shows no toasts itself: the game shows its own.
    s.game.Tick(12);
    EXPECT_EQ(ToastSeen(), "Not Enough Money!");
    EXPECT_EQ(s.Save("Money"), price - 1);
    EXPECT_EQ(s.Save("UnlockNum"), -1);
    EXPECT_EQ(s.Save("RoleId"), 1);
    EXPECT_EQ(s.Events("Button_Click"), 0);
    EXPECT_FALSE(s.Menu().isRandom);
}

TEST(ShopMenu, SelectingRecreatesTheRunnerOnlyForANewRole) {
    Shop s(3, 1, 0);
    // Kept only for comparing addresses; it must not be dereferenced after the second click, which
    // replaces the runner.
    const Player* first = GameManager::Instance->player.Get();
    ASSERT_NE(first, nullptr);
    s.Cell(0).CardClick();  // the selected role again
    EXPECT_EQ(GameManager::Instance->player.Get(), first);
    EXPECT_EQ(s.Events("analytics: Role RoleId Use"), 1);

    // Cell 2 holds role 3, the last one owned. The event count below is cumulative: one Use from
    // the repeated click and one from this.
    s.Cell(2).CardClick();
    EXPECT_NE(GameManager::Instance->player.Get(), first);
    EXPECT_EQ(s.Save("RoleId"), 3);
    EXPECT_EQ(s.Events("analytics: Role RoleId Use"), 2);
    EXPECT_EQ(s.Framed(), std::vector<int>{2});
    EXPECT_FALSE(s.Cell(0).checkObj->activeSelf());

    // A locked role shakes and stays unselected.
    s.Cell(5).CardClick();
    EXPECT_TRUE(s.Cell(5).tweener->enabled());
    EXPECT_EQ(s.Save("RoleId"), 3);
    EXPECT_TRUE(s.Cell(5).lockObj->gameObject().activeSelf());
    EXPECT_FALSE(s.Cell(5).roleObj->gameObject().activeSelf());
}

TEST(ShopMenu, AGridLongerThanItsTypeShowsRoleOneInTheRest) {
    Shop s(1, 1, 0);
    engine::GameObject* grid = s.Menu().gameObject().CreateChild("wide");
    auto* group = grid->AddComponent<GroupItem>();
    for (int n = 0; n < 6; ++n) {
        group->shopArry.emplace_back(grid->CreateChild("cell")->AddComponent<ShopItem>());
    }
    // This group has four roles, 9 to 12, for six cells. Cells 4 and 5 fall back to role 1 but
    // still keep their own position in _index.
    s.Menu().ShowGroup(grid, 2);
    EXPECT_EQ(s.Menu().indexList, (std::vector<int>{9, 10, 11, 12, 1, 1}));
    EXPECT_EQ(group->Cell(5)->_roldId, 1);
    EXPECT_EQ(group->Cell(5)->_index, 5);
}

TEST(ShopMenu, AVideoPaysItsCoins) {
    Shop s(1, 1, 40);
    const int coin = GlobalCsv::Get().videoCoin;
    ASSERT_GT(coin, 0);
    EXPECT_EQ(s.Menu().labelAdNum[0]->text, "+" + std::to_string(coin) + " COINS");
    // No video ready: the grey look, and a tap does nothing.
    EXPECT_TRUE(Shown(s.Menu().buttonGrayLeft));
    s.Menu().AdAction();
    EXPECT_EQ(s.host.CallCount("showVideoAds") + s.host.CallCount("internalShowVideoAds"), 0);
    EXPECT_EQ(s.Save("Money"), 40);

    s.host.SetResult("internalIsVideoAdsReady", true);
    s.Seconds(1.1f);
    EXPECT_TRUE(Shown(s.Menu().buttonWhiteLeft));
    s.Menu().AdAction();
    EXPECT_EQ(s.Events("analytics: AdCount videoRewardCoin+ show"), 1);
    EXPECT_EQ(s.Events("analytics: AdCount videoAdsSum show"), 1);
    EXPECT_EQ(s.Save("Money"), 40);
    ASSERT_TRUE(s.host.FireCallback("Platform", "VideoAdsClosedCallBack", "1"));
    s.game.Tick(1);
    EXPECT_EQ(s.Events("analytics: AdCount videoRewardCoin+ success"), 1);
    EXPECT_EQ(s.Save("Money"), 40 + coin);
    s.Seconds(3.0f);  // the coins fly in, then the number counts up
    EXPECT_EQ(s.Menu().labelMoney->text, std::to_string(40 + coin));

    // In the editor the video is granted at once.
    Platform::isEditor = true;
    s.Menu().AdAction();
    EXPECT_EQ(s.Save("Money"), 40 + 2 * coin);
}

// With no host (the desktop's default) the grey unlock still answers: the game's own toast says why,
// readable over the shop, and fades out after its two seconds.
TEST(ShopMenu, WithNoHostTheGreyUnlockShowsTheGamesOwnToast) {
    Shop s(1, 1, 0, {}, /*withHost=*/false);
    s.store.SetInt("Money", CsvUtils::GetRandomNum() - 1);
    s.Menu().OnEnter();
    ASSERT_TRUE(Shown(s.Menu().buttonGrayRight));
    EXPECT_EQ(ToastSeen(), "");
    TapUnlock(s.Menu());
    s.Seconds(0.3f);
    EXPECT_EQ(ToastSeen(), "Not Enough Money!");
    const engine::GameObject* obj = ShellManager::Instance->gameObject().FindDeep("labelToast");
    const auto* label = obj->GetComponent<engine::UILabel>();
    EXPECT_GE(uitest::ContrastOnBackground(*label), uitest::kTextContrast);
    s.Seconds(1.5f);
    EXPECT_EQ(ToastSeen(), "Not Enough Money!");
    EXPECT_LT(label->finalAlpha(), 1.0f);  // fading
    s.Seconds(0.4f);
    EXPECT_EQ(ToastSeen(), "");
    EXPECT_EQ(s.Save("Money"), CsvUtils::GetRandomNum() - 1);
}

// A host that shows its toasts (the phone's) shows this one: the game draws none of its own.
TEST(ShopMenu, AHostThatShowsToastsShowsTheToast) {
    Shop s(1, 1, 0);
    s.host.showsToasts = true;
    s.store.SetInt("Money", CsvUtils::GetRandomNum() - 1);
    s.Menu().OnEnter();
    s.host.Clear();
    TapUnlock(s.Menu());
    s.Seconds(0.3f);
    EXPECT_EQ(s.host.CallCount("showToastShort"), 1);
    EXPECT_EQ(ToastSeen(), "");
}

// Coins from the video fly in and count up under the price: the unlock turns on when the number the
// player sees reaches the price, not when the stored balance does; a tap before that buys nothing.
TEST(ShopMenu, TheUnlockWaitsForTheBalanceShown) {
    Shop s(1, 1, 0);
    const int price = CsvUtils::GetRandomNum();
    const int coin = GlobalCsv::Get().videoCoin;
    ASSERT_GT(coin, 10);
    s.store.SetInt("Money", price - coin + 10);
    s.Menu().OnEnter();
    ASSERT_TRUE(Shown(s.Menu().buttonGrayRight));
    Platform::isEditor = true;  // the video is granted at once
    s.Menu().AdAction();
    EXPECT_EQ(s.Save("Money"), price + 10);
    const MoneyItem& counter = *s.Menu().moneyItem;
    bool sawGreyAboveNothing = false;
    for (int frame = 0; frame < 4 * kShopFps && counter.IsCounting(); ++frame) {
        const int shown = std::stoi(s.Menu().labelMoney->text);
        EXPECT_EQ(Shown(s.Menu().buttonWhiteRight), shown >= price) << "showing " << shown;
        EXPECT_NE(Shown(s.Menu().buttonWhiteRight), Shown(s.Menu().buttonGrayRight));
        if (shown < price && frame == 10) {
            TapUnlock(s.Menu());  // the grey look: a toast, nothing bought
            EXPECT_EQ(s.Save("Money"), price + 10);
            EXPECT_EQ(s.Save("UnlockNum"), -1);
            sawGreyAboveNothing = true;
        }
        s.game.Tick(1);
    }
    EXPECT_TRUE(sawGreyAboveNothing);
    EXPECT_FALSE(counter.IsCounting());
    EXPECT_EQ(s.Menu().labelMoney->text, std::to_string(price + 10));
    EXPECT_TRUE(Shown(s.Menu().buttonWhiteRight));
}

// The unlock price on the affordable (orange) button reads; the gold it had did not.
TEST(ShopMenu, TheUnlockPriceReadsOnItsButton) {
    Shop s(1, 1, 5000);
    const engine::UILabel* price = s.Menu().labelUnlockNum[0].Get();
    ASSERT_NE(price, nullptr);
    ASSERT_NE(uitest::SpriteUnder(*price), nullptr);
    EXPECT_GE(uitest::ContrastOnBackground(*price), uitest::kLargeTextContrast);
}

}  // namespace
