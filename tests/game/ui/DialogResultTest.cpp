// The result dialog in the whole game: a won level written into the save by the game's own result, the
// dialog the shell opens for it, its video triple, and where closing it leads.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/host/ScriptedHost.h"
#include "engine/ui/UIBoxCollider.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UITexture.h"
#include "engine/ui/UITweener.h"
#include "game/flow/GameManager.h"
#include "game/flow/StatusManager.h"
#include "game/platform/Platform.h"
#include "game/ui/screens/DialogResult.h"
#include "game/ui/screens/MoneyItem.h"
#include "game/ui/shell/ChangeUI.h"
#include "game/ui/shell/ShellManager.h"
#include "tests/game/ui/PanelLayout.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TestPaths.h"

namespace {

constexpr int kResultFps = 60;

// The shipped tables with a level pay of 40 coins on levels 1 mod 4.
class Tables {
public:
    Tables() {
        for (const auto& entry : std::filesystem::directory_iterator(test::ContentTablesDir())) {
            std::filesystem::copy(entry.path(), dir.path() / entry.path().filename());
        }
        const std::filesystem::path global = dir.path() / "Global.csv";
        std::ifstream in(global, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        const size_t at = text.find("60$80$100");
        EXPECT_NE(at, std::string::npos) << "the shipped level pay changed";
        if (at != std::string::npos) {
            text.replace(at, 2, "40");
        }
        std::ofstream(global, std::ios::binary) << text;
    }
    test::TempDir dir;
};

struct Won {
    explicit Won(int level, int money, int cards, bool asked = true)
        : game(test::GameHarnessDef().Tables(tables.dir.path()).Store(&store).Host(&host)) {
        store.SetInt("IsFirst", 1);
        store.SetInt("RoleId", 1);
        store.SetInt("Level", level);
        store.SetInt("Money", money);
        store.SetInt("CardNum", cards);
        if (asked) {
            store.SetInt("Rate", 1);
        }
        for (int i = 0; i < 120 && GameManager::Instance->isFirstLogin; ++i) {
            game.Tick(1);
        }
        EXPECT_FALSE(GameManager::Instance->isFirstLogin);
        Shell().SetActiveMenu(E_MenuType::GameMenu);
        game.Tick(1);
    }
    ~Won() { Platform::isEditor = false; }

    static ShellManager& Shell() { return *ShellManager::Instance; }
    // The level is won: the game writes its result, then the shell opens the result dialog.
    DialogResult& Win(bool isCoin = false) {
        StatusManager::Instance->ResultGame(true);
        Shell().ShowDialogResult(isCoin);
        return *Dialog();
    }
    DialogResult* Dialog() const { return Shell().popupsRoot->GetComponentInChildren<DialogResult>(true); }
    // Instances of a dialog template under the popups (shown or not: showing is the dialog's own part).
    int Open(const std::string& name) const {
        int n = 0;
        const engine::GameObject& popups = *Shell().popupsRoot;
        for (size_t i = 0; i < popups.childCount(); ++i) {
            const engine::GameObject* child = popups.GetChild(i);
            n += child->name() == name + "(Clone)" ? 1 : 0;
        }
        return n;
    }
    void Seconds(float s) { game.Tick(static_cast<int>(s * kResultFps + 0.5f)); }
    static void Click(const engine::Ref<engine::GameObject>& button) {
        button->GetComponent<engine::UIBoxCollider>()->NotifyClick();
    }
    static bool Shown(const engine::Ref<engine::GameObject>& obj) { return obj && obj->activeInHierarchy(); }
    static std::string Text(const engine::Ref<engine::UILabel>& label) { return label->text; }
    bool Curtain() const { return Shell().changeUI && Shell().changeUI->gameObject().activeSelf(); }
    bool InStart() const { return Shell().activeMenu.Get() == Shell().GetMenu(E_MenuType::StartMenu); }
    int Money() { return store.GetInt("Money", -1); }

    Tables tables;
    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    engine::ScriptedHost host;
    test::GameHarness game;
};

TEST(DialogResult, LevelFiveTripledByAVideo) {
    Won w(5, 100, 0);
    w.host.SetResult("internalIsVideoAdsReady", true);
    DialogResult& d = w.Win();
    engine::Ref<DialogResult> dialog(&d);
    EXPECT_EQ(w.store.GetInt("Level", 0), 6);
    EXPECT_EQ(w.Money(), 140);
    EXPECT_EQ(Won::Text(d.labelLevel), "LEVEL:5");
    EXPECT_EQ(Won::Text(d.labelMoney), "100");
    EXPECT_EQ(Won::Text(d.labelReward), "40");
    EXPECT_FALSE(Won::Shown(d.moneyTs));  // the picture and the coins come in with the show routine
    EXPECT_FALSE(d.rewardTex->gameObject().activeSelf());

    // Level 5 granted the first card: it pops once; the video is offered, its small continue later.
    w.Seconds(1.5f);
    EXPECT_TRUE(d.rewardTex->gameObject().activeInHierarchy());
    EXPECT_TRUE(Won::Shown(d.moneyTs));
    EXPECT_TRUE(Won::Shown(d.cardObj[0]));
    EXPECT_FALSE(Won::Shown(d.cardObj[1]));
    EXPECT_EQ(d.cardObj[0]->GetComponent<engine::UITweener>()->tweenFactor(), 1.0f);
    EXPECT_TRUE(Won::Shown(d.buttonAd));
    EXPECT_FALSE(Won::Shown(d.buttonContinue));
    EXPECT_FALSE(Won::Shown(d.buttonAdContinue));
    w.Seconds(3.0f);
    EXPECT_TRUE(Won::Shown(d.buttonAdContinue));

    Won::Click(d.buttonAd);
    EXPECT_EQ(w.host.CallCount("internalShowVideoAds"), 1);
    EXPECT_EQ(w.game.log().Count("analytics: AdCount videoRewardCoinX5 show"), 1);
    EXPECT_EQ(w.game.log().Count("analytics: AdCount videoAdsSum show"), 1);
    w.Seconds(1.0f);  // a video still playing pays nothing
    EXPECT_EQ(w.Money(), 140);
    EXPECT_FALSE(d.isClose);

    ASSERT_TRUE(w.host.FireCallback("Platform", "VideoAdsClosedCallBack", "rewarded"));
    w.game.Tick(1);  // host callbacks arrive in the frame's input phase
    EXPECT_EQ(w.Money(), 220);
    EXPECT_EQ(Won::Text(d.labelReward), "120");
    EXPECT_EQ(w.game.log().Count("analytics: AdCount videoRewardCoinX5 success"), 1);
    EXPECT_TRUE(d.isClose);
    EXPECT_EQ(d.moneyItem->coin_base_num, 100);  // the coins fly from 100 to 220
    EXPECT_EQ(d.moneyItem->coin_delta_num, 120);

    // One card only: 2 s later the curtain, and under it the start menu.
    w.Seconds(1.9f);
    EXPECT_FALSE(w.Curtain());
    w.Seconds(0.2f);
    EXPECT_TRUE(w.Curtain());
    w.Seconds(1.0f);
    EXPECT_TRUE(w.InStart());
    EXPECT_FALSE(dialog);
    EXPECT_EQ(w.Open("DialogOpenCard"), 0);
    EXPECT_EQ(w.Money(), 220);
}

TEST(DialogResult, SnowLevelPaysTheRunsCoinsWithoutCards) {
    Won w(8, 50, 3);
    GameManager::Instance->coinNum = 17;
    StatusManager::Instance->ResultGame(true);
    Won::Shell().ShowResult();  // the shell recognises the finished snow level
    DialogResult* d = w.Dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->_isCoin);
    EXPECT_EQ(w.Money(), 67);
    EXPECT_EQ(Won::Text(d->labelLevel), "COIN RUSH");
    EXPECT_EQ(Won::Text(d->labelReward), "17");
    EXPECT_EQ(Won::Text(d->labelMoney), "50");
    EXPECT_EQ(d->cardNum, 0);
    for (int i = 0; i < DialogResult::kCards; ++i) {
        EXPECT_FALSE(Won::Shown(d->cardObjBg[static_cast<size_t>(i)])) << i;
    }
    // No video: the big continue. Three stored cards do not open the card dialog after a snow level.
    w.Seconds(1.5f);
    EXPECT_FALSE(Won::Shown(d->buttonAd));
    ASSERT_TRUE(Won::Shown(d->buttonContinue));
    // The panel closes up where the card slots would be: no empty middle between the coins and the
    // continue.
    const engine::GameObject& panel = *d->gameObject().FindChild("panel");
    EXPECT_LE(uitest::LargestEmptyStretch(panel), 120.0f);
    Won::Click(d->buttonContinue);
    EXPECT_EQ(d->moneyItem->coin_base_num, 50);
    w.Seconds(2.1f);
    EXPECT_EQ(w.Open("DialogOpenCard"), 0);
    EXPECT_TRUE(w.Curtain());
    w.Seconds(1.0f);
    EXPECT_TRUE(w.InStart());
}

TEST(DialogResult, TheShadowSitsWhereTheRoleNeedsIt) {
    const struct {
        int roleId;
        float y;
    } cases[] = {{1, -160.0f}, {4, -170.0f}, {12, -160.0f}, {13, -160.0f}, {15, -160.0f}, {-3, -160.0f}};
    Won w(2, 0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.roleId);
        w.store.SetInt("RoleId", c.roleId);
        Won::Shell().ShowDialogResult(false);
        DialogResult* d = w.Dialog();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->shadowObj->transform().localPosition.y, c.y);
        d->CloseImmediate();
        w.game.Tick(1);
    }
}

TEST(DialogResult, TheThirdCardOpensTheCardDialogWithoutCurtain) {
    Won w(3, 0, 2);
    DialogResult& d = w.Win();
    engine::Ref<DialogResult> dialog(&d);
    ASSERT_EQ(w.store.GetInt("CardNum", 0), 3);
    w.Seconds(1.5f);
    EXPECT_TRUE(Won::Shown(d.cardObj[2]));
    EXPECT_EQ(d.cardObj[2]->GetComponent<engine::UITweener>()->tweenFactor(), 1.0f);
    EXPECT_EQ(d.cardObj[1]->GetComponent<engine::UITweener>()->tweenFactor(), 0.0f);
    d.CloseAction();
    w.Seconds(1.9f);
    EXPECT_EQ(w.Open("DialogOpenCard"), 0);
    w.Seconds(0.2f);
    EXPECT_EQ(w.Open("DialogOpenCard"), 1);
    EXPECT_FALSE(w.Curtain());
    w.Seconds(1.0f);
    EXPECT_FALSE(dialog);
    EXPECT_FALSE(w.Curtain());
    EXPECT_FALSE(w.InStart());  // the card dialog leads on from here
}

TEST(DialogResult, TheLikeGameQuestionOnlyOnTheFirstResult) {
    Won w(2, 0, 0, false);
    DialogResult& first = w.Win();
    EXPECT_EQ(w.Open("DialogLikeGame"), 1);
    EXPECT_EQ(w.store.GetInt("Rate", 0), 1);
    first.CloseImmediate();
    w.game.Tick(1);
    w.Win();
    EXPECT_EQ(w.Open("DialogLikeGame"), 1);  // still the first one
}

TEST(DialogResult, InTheEditorTheVideoIsAlwaysOfferedAndPaysAtOnce) {
    Won w(6, 0, 0);
    Platform::isEditor = true;
    DialogResult& d = w.Win();
    const int paid = w.Money();
    ASSERT_GT(d.addMoneyNum, 0);
    w.Seconds(1.5f);
    ASSERT_TRUE(Won::Shown(d.buttonAd));
    Won::Click(d.buttonAd);
    EXPECT_EQ(w.host.CallCount("internalShowVideoAds"), 0);
    EXPECT_EQ(w.Money(), paid + 2 * (d.addMoneyNum / 3));
    EXPECT_TRUE(d.isClose);
}

TEST(DialogResult, ATakenVideoTakesItsDeclineWithItAndKeepsTheContinue) {
    // Taken before the decline's 3 s (the pending one must not come) and after it (the shown one goes).
    for (const float offered : {1.5f, 3.5f}) {
        SCOPED_TRACE(offered);
        Won w(6, 0, 0);
        Platform::isEditor = true;
        DialogResult& d = w.Win();
        for (int frame = 0; frame < 5 * kResultFps && !Won::Shown(d.buttonAd); ++frame) {
            w.game.Tick(1);
        }
        ASSERT_TRUE(Won::Shown(d.buttonAd));
        w.Seconds(offered);
        EXPECT_EQ(Won::Shown(d.buttonAdContinue), offered > 3.0f);
        Won::Click(d.buttonAd);
        w.Seconds(1.9f);  // past the decline's 3 s, before the close at 2 s
        EXPECT_FALSE(Won::Shown(d.buttonAd));
        EXPECT_FALSE(Won::Shown(d.buttonAdContinue));
        EXPECT_TRUE(Won::Shown(d.buttonContinue));
        EXPECT_EQ(d.DefaultButton(), d.buttonContinue.Get());
    }
}

TEST(DialogResult, OnceClosingBeganNothingMoreHappens) {
    Won w(6, 0, 0);
    DialogResult& d = w.Win();
    w.Seconds(1.5f);
    // No video ready: the video request does nothing.
    d.DoubleAction();
    EXPECT_EQ(w.host.CallCount("internalShowVideoAds"), 0);
    EXPECT_FALSE(d.isClose);

    const int paid = w.Money();
    d.CloseAction();
    const int base = d.moneyItem->coin_base_num;
    w.store.SetInt("Money", paid + 1000);
    w.Seconds(1.0f);
    d.CloseAction();  // a second close flies no coins again
    Platform::isEditor = true;
    d.DoubleAction();  // nor is a late triple
    EXPECT_EQ(d.moneyItem->coin_base_num, base);
    EXPECT_EQ(w.Money(), paid + 1000);
    w.Seconds(1.1f);
    EXPECT_TRUE(w.Curtain());
}

}  // namespace
