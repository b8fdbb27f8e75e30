// The card and the gift dialogs in the whole game: the card dialog's rewards and grand prize, its picks
// and videos, the cards' turn and pay; the gift's video, its opening sequence and the hand-over to the
// result dialog; and the card frames the cards turn through.
#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "content/ui/CardFrames.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/host/ScriptedHost.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIBoxCollider.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITexture.h"
#include "game/data/GlobalCsv.h"
#include "game/flow/GameManager.h"
#include "game/platform/FakeManager.h"
#include "game/runner/Player.h"
#include "game/ui/screens/CardItem.h"
#include "game/ui/screens/DialogOpenCard.h"
#include "game/ui/screens/DialogResult.h"
#include "game/ui/screens/DialogReward.h"
#include "game/ui/screens/MoneyItem.h"
#include "game/ui/shell/ChangeUI.h"
#include "game/ui/shell/ShellManager.h"
#include "tests/game/ui/LabelContrast.h"
#include "tests/support/GameHarness.h"

namespace {

// Drives the card and gift dialogs inside a running game. CardGame fills an in-memory store, ticks
// until the login is over and opens a dialog through the shell; the tests then turn cards, fire
// the host's video callback and click buttons. Outcomes are read back from the dialog's own
// fields, from the store the game writes and from the analytics lines in the harness log. Waits
// are counted in frames at 60 per second, so many checks depend on how many ticks came before
// them. The last test builds the card pictures directly and needs no game.
constexpr int kCardFps = 60;
// Shipped tuning: card coins 50 / 100 / 300, gift coins 200; Card row 1 offers role 9, Gift row 3 role 2.
constexpr int kSmall = 50;
constexpr int kMedium = 100;
constexpr int kBig = 300;
constexpr int kGiftCoin = 200;
constexpr int kFirstCardRole = 9;
constexpr int kGiftRole = 2;

struct CardGame {
    // The defaults give a player with 1000 coins and three cards who is about to see the first
    // card dialog (CardShow 1), which has rules of its own; a test for later dialogs passes a
    // higher cardShow.
    explicit CardGame(int level = 2, int money = 1000, int cards = 3, int cardShow = 1)
        : game(test::GameHarnessDef().Store(&store).Host(&host)) {
        store.SetInt("IsFirst", 1);
        store.SetInt("RoleId", 1);
        // Rate 1 counts the like-game question as already asked, so it does not come up with the
        // result dialog that the gift leads to.
        store.SetInt("Rate", 1);
        store.SetInt("Level", level);
        store.SetInt("Money", money);
        store.SetInt("CardNum", cards);
        store.SetInt("CardShow", cardShow);
        // The limit of 120 frames, two seconds, turns a login that never ends into a failed check
        // below instead of an endless loop.
        for (int i = 0; i < 120 && GameManager::Instance->isFirstLogin; ++i) {
            game.Tick(1);
        }
        EXPECT_FALSE(GameManager::Instance->isFirstLogin);
        content::ui::CardFrames::Install(Shell());
    }

    static ShellManager& Shell() { return *ShellManager::Instance; }
    template <class T>
    T* Dialog() const {
        // Returns null when no such dialog is under the popups root, which the gift tests use to
        // show that one has gone. OpenCards and OpenGift dereference the result at once, so the
        // dialog has to exist as soon as the shell's Show call returns.
        return Shell().popupsRoot->GetComponentInChildren<T>(true);
    }
    DialogOpenCard& OpenCards(uint32_t seed = 1) {
        // The rewards are drawn while the dialog opens, so the seed has to be set just before it;
        // the same seed then gives the same layout.
        engine::Random::InitState(seed);
        Shell().ShowDialogOpenCard();
        return *Dialog<DialogOpenCard>();
    }
    DialogReward& OpenGift() {
        Shell().ShowDialogReward();
        return *Dialog<DialogReward>();
    }
    // Adding 0.5 rounds to the nearest frame, because the cast cuts off the fraction: 2.9 s
    // becomes 174 frames even if the float product falls slightly below 174.
    void Seconds(float s) { game.Tick(static_cast<int>(s * kCardFps + 0.5f)); }
    // Turns a card and lets its turn end.
    void Turn(DialogOpenCard& d, int index) {
        d.itemArry[static_cast<size_t>(index)]->Show();
        // Ten frames, a sixth of a second, take a card to its last picture, as the turn test
        // checks.
        game.Tick(10);
    }
    // Lets the turned cards' coins fly in until the counter shows the balance they lead to.
    void UntilCounted(DialogOpenCard& d) {
        for (int i = 0; i < 5 * kCardFps && !d.RewardsShown(); ++i) {
            game.Tick(1);
        }
        EXPECT_TRUE(d.RewardsShown());
        // The store has the new balance soon after a card turns, while the label climbs towards
        // it; equal values mean that the count has caught up.
        EXPECT_EQ(d.labelMoney->text, std::to_string(Money()));
        game.Tick(1);  // the dialog sees it on its next frame
    }
    // Plays a whole rewarded video: the host reports one ready, the ad action asks for it, and the
    // closed callback says it was watched. The ASSERT leaves only this helper, so a calling test
    // runs on after a failure here.
    void WatchVideo(DialogOpenCard& d) {
        host.SetResult("internalIsVideoAdsReady", true);
        d.AdAction();
        ASSERT_TRUE(host.FireCallback("Platform", "VideoAdsClosedCallBack", "rewarded"));
        game.Tick(1);  // the host's message arrives with the next frame
    }
    // The default of -1 cannot be mistaken for a balance, so a missing key shows up in the
    // comparison.
    int Money() { return store.GetInt("Money", -1); }
    int Count(const std::string& line) { return game.log().Count("analytics: " + line); }
    // A null reference counts as not shown, and so does an object that is active itself but sits
    // under a hidden parent. Tests that mean the object's own switch read activeSelf instead.
    static bool Shown(const engine::Ref<engine::GameObject>& obj) { return obj && obj->activeInHierarchy(); }
    template <class W>
    static bool Shown(const engine::Ref<W>& w) {
        return w && w->gameObject().activeInHierarchy();
    }

    // The store and the host stand before the game because members are built in declaration order
    // and destroyed in reverse: the harness is given pointers to both, and they have to outlive
    // it.
    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    engine::ScriptedHost host;
    test::GameHarness game;
};

// Gives the first slot with this type, or -1 if there is none. The role fills at most one slot in
// these tests, so its result is unique; for coins it is merely the first of several.
int PositionOfType(const DialogOpenCard& d, int type) {
    const auto it = std::find(d.rewardType.begin(), d.rewardType.end(), type);
    return it == d.rewardType.end() ? -1 : static_cast<int>(it - d.rewardType.begin());
}

TEST(DialogOpenCard, NineCardsInAGridWithTheTunedRewards) {
    CardGame g;
    DialogOpenCard& d = g.OpenCards();
    EXPECT_EQ(d.labelMoney->text, "1000");
    // A multiset keeps duplicates and ignores the order of insertion, so the six 50s are all
    // counted while the shuffled order plays no part.
    std::multiset<int> coins;
    for (int i = 0; i < DialogOpenCard::kCards; ++i) {
        SCOPED_TRACE(i);
        CardItem* item = d.itemArry[static_cast<size_t>(i)].Get();
        ASSERT_NE(item, nullptr);
        const glm::vec3 at = item->transform().localPosition;
        // The remainder gives the column and the quotient the row, centred on card 4 at (0, 0).
        // Card 5, for example, is column 2, row 1: x = 420 - 210 = 210 and y = 204 - 204 = 0.
        EXPECT_EQ(at, glm::vec3(static_cast<float>(i % 3) * 210.0f - 210.0f,
                                static_cast<float>(i / 3) * 204.0f - 204.0f, 0.0f));
        EXPECT_EQ(item->_index, i);
        // Until it is turned, each card carries the reward of its own slot. In the first dialog a
        // turn replaces that with the reward belonging to the number of the pick.
        EXPECT_EQ(item->_type, d.rewardType[static_cast<size_t>(i)]);
        EXPECT_EQ(item->_id, d.rewardNum[static_cast<size_t>(i)]);
        if (d.rewardType[static_cast<size_t>(i)] == CardItem::kCoins) {
            coins.insert(d.rewardNum[static_cast<size_t>(i)]);
        }
    }
    // The first dialog offers role 9 in place of the big coins.
    EXPECT_EQ(coins, (std::multiset<int>{kSmall, kSmall, kSmall, kSmall, kSmall, kSmall, kMedium, kMedium}));
    EXPECT_EQ(d.rewardNum[static_cast<size_t>(PositionOfType(d, CardItem::kRole))], kFirstCardRole);
    EXPECT_TRUE(CardGame::Shown(d.roleTex));
    EXPECT_FALSE(d.labelCardMoney->gameObject().parent()->activeSelf());
    EXPECT_EQ(d.labelChoose->text, "CHOOSE 3 CARDS");
    EXPECT_FALSE(CardGame::Shown(d.buttonAd));
    EXPECT_FALSE(CardGame::Shown(d.buttonContinue));
    // Opening sends two events, one that carries the dialog's number and one overall.
    EXPECT_EQ(g.Count("Card cardSum1 count"), 1);
    EXPECT_EQ(g.Count("Card cardSum count"), 1);
}

TEST(DialogOpenCard, AnOwnedOrMissingGrandPrizeRoleIsTheBigCoins) {
    const struct {
        const char* name;
        int cardShow;
        bool owned;
    } cases[] = {{"role 9 already owned", 1, true}, {"no Card row", 40, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CardGame g(2, 0, 3, c.cardShow);
        if (c.owned) {
            // The flag has to be in the store before the dialog opens, because the grand prize is
            // settled at that moment.
            g.store.SetInt("RoleFlag" + std::to_string(kFirstCardRole), 1);
        }
        DialogOpenCard& d = g.OpenCards();
        EXPECT_EQ(PositionOfType(d, CardItem::kRole), -1);
        EXPECT_EQ(std::count(d.rewardNum.begin(), d.rewardNum.end(), kBig), 1);
        EXPECT_EQ(d.labelCardMoney->text, "X300");
        EXPECT_TRUE(CardGame::Shown(d.labelCardMoney));
        EXPECT_FALSE(CardGame::Shown(d.roleTex));
        // From the 20th dialog on only the overall count is sent.
        EXPECT_EQ(g.Count("Card cardSum" + std::to_string(c.cardShow) + " count"), c.cardShow < 20 ? 1 : 0);
        EXPECT_EQ(g.Count("Card cardSum count"), 1);
    }
}

TEST(DialogOpenCard, TheFirstDialogHidesTheGrandPrizeBehindTheVideos) {
    std::set<int> keys;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        CardGame g;
        DialogOpenCard& d = g.OpenCards(seed);
        ASSERT_TRUE(d.isSp);
        const Player* runner = GameManager::Instance->player.Get();
        const int key = PositionOfType(d, CardItem::kRole);
        // The first dialog pays by pick number, not by card, so slots 0 to 2 go to the three free
        // picks. With the role in slots 3 to 8 it can come only after a video.
        ASSERT_GE(key, 3);
        ASSERT_LT(key, 9);
        keys.insert(key);

        // Whatever the player taps (the prize's own card first), the first three pay coins.
        std::vector<int> order{key};
        // With the prize in slot 5 the order becomes 5, 0, 1, 2, 3, 4, 6, 7, 8, so every card is
        // turned exactly once.
        for (int i = 0; i < DialogOpenCard::kCards; ++i) {
            if (i != key) {
                order.push_back(i);
            }
        }
        int money = g.Money();
        for (int n = 0; n < 3; ++n) {
            g.Turn(d, order[static_cast<size_t>(n)]);
            const CardItem& item = *d.itemArry[static_cast<size_t>(order[static_cast<size_t>(n)])];
            EXPECT_EQ(item._type, d.rewardType[static_cast<size_t>(n)]);  // the n-th reward of the array
            EXPECT_EQ(item._type, CardItem::kCoins);
            // The amount is read after the turn, since the turn may have given the card a
            // different reward from the one it was dealt.
            money += item._id;
            EXPECT_EQ(g.Money(), money);
        }
        EXPECT_FALSE(g.store.GetInt("RoleFlag9", 0) == 1);

        g.WatchVideo(d);
        for (int n = 3; n < 6; ++n) {
            g.Turn(d, order[static_cast<size_t>(n)]);
        }
        // Picks four to six take slots 3 to 5. A role in slot 5 is therefore owned after the first
        // video, and one in slot 6 only after the second.
        EXPECT_EQ(g.store.GetInt("RoleFlag9", 0) == 1, key <= 5);

        g.WatchVideo(d);
        for (int n = 6; n < 9; ++n) {
            g.Turn(d, order[static_cast<size_t>(n)]);
        }
        EXPECT_EQ(g.store.GetInt("RoleFlag9", 0), 1);
        EXPECT_EQ(g.store.GetInt("RoleId", 0), kFirstCardRole);
        EXPECT_NE(GameManager::Instance->player.Get(), runner);  // rebuilt for the new role
        EXPECT_EQ(d.labelInfo->text, "GET A NEW ROLE!");
        EXPECT_EQ(g.Count("Role RoleId Use"), 1);
        // Six 50s, two 100s: the nine cards paid the whole array once.
        EXPECT_EQ(g.Money(), 1000 + 6 * kSmall + 2 * kMedium);
    }
    // Six slots are possible. Four different ones over twelve seeds rule out a fixed place without
    // demanding that each slot comes up.
    EXPECT_GE(keys.size(), 4u);  // the prize's place is drawn
}

TEST(DialogOpenCard, LaterDialogsShuffleEveryPositionAndCardsPayTheirOwnReward) {
    // Starting with 0 coins makes the balance at the end equal to the single coin card that is
    // turned, since the role card pays no coins.
    CardGame g(2, 0, 3, 3);
    std::set<int> places;
    // Dialogs closed untouched leave the stored CardShow at 3: each one offers Card row 3's role 10.
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        DialogOpenCard& d = g.OpenCards(seed);
        EXPECT_FALSE(d.isSp);
        const int key = PositionOfType(d, CardItem::kRole);
        ASSERT_NE(key, -1);
        EXPECT_EQ(d.rewardNum[static_cast<size_t>(key)], 10);
        places.insert(key);
        d.CloseImmediate();
        // The tick lets the closed dialog go before the next one opens; the lookup takes the first
        // dialog it finds and must not meet the old one.
        g.game.Tick(1);
    }
    EXPECT_TRUE(places.count(0) + places.count(1) + places.count(2) > 0)
        << "the prize reached the first picks";
    EXPECT_GE(places.size(), 5u);

    DialogOpenCard& d = g.OpenCards(7);
    const int key = PositionOfType(d, CardItem::kRole);
    g.Turn(d, key);
    EXPECT_EQ(g.store.GetInt("RoleFlag10", 0), 1);
    // Only one slot holds the role, so whichever of slots 0 and 1 is not the key is a coin card.
    const int other = key == 0 ? 1 : 0;
    g.Turn(d, other);
    const CardItem& item = *d.itemArry[static_cast<size_t>(other)];
    EXPECT_EQ(item._id, d.rewardNum[static_cast<size_t>(other)]);
    EXPECT_EQ(item.labelNum->text, "X" + std::to_string(item._id));
    EXPECT_EQ(g.Money(), item._id);
    // Two cards were turned, yet the count rises only from 3 to 4: it goes up once for a dialog
    // that was used.
    EXPECT_EQ(g.store.GetInt("CardShow", 0), 4);
}

TEST(DialogOpenCard, ACardTurnsThroughTheFramesAndShowsItsCoinPile) {
    CardGame g;
    DialogOpenCard& d = g.OpenCards();
    const int index = PositionOfType(d, CardItem::kCoins);
    CardItem& item = *d.itemArry[static_cast<size_t>(index)];
    const auto& frames = CardGame::Shell().cardArry;
    ASSERT_EQ(frames.size(), 7u);
    item.Show();
    // No frame has passed since Show, so the card still has its back up and its amount hidden.
    EXPECT_EQ(item.cardTex->texture, frames[0]);
    EXPECT_FALSE(CardGame::Shown(item.labelNum));
    g.game.Tick(10);
    EXPECT_EQ(item.cardTex->texture, frames[6]);
    // With w first, (1, 0, 0, 0) is no rotation: the turn has to leave the card standing straight.
    EXPECT_EQ(item.root->transform().localRotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(CardGame::Shown(item.spriteMoney));
    // The first dialog's first pick pays the first reward of the array.
    const int paid = d.rewardNum[0];
    EXPECT_EQ(item._id, paid);
    // Slot 0 can hold only 50 or 100 here, because the role lies in slot 3 or later and has taken
    // the place of the 300. The pile for 300 is therefore checked by a direct call at the end.
    EXPECT_EQ(item.spriteMoney->spriteName, paid == kSmall ? "UI_coin_02" : "UI_coin_03");
    EXPECT_EQ(item.spriteMoney->width, item.spriteMoney->sprite()->width);
    // The counter starts from the balance before the pay and climbs by the amount paid.
    EXPECT_EQ(d.moneyItem->coin_base_num, 1000);
    EXPECT_EQ(d.moneyItem->coin_delta_num, paid);
    EXPECT_STREQ(CardItem::CoinPile(kBig), "UI_coin_04");
}

TEST(DialogOpenCard, ATappedCardPaysOnceAndCardCountsStopAtZero) {
    CardGame g;
    DialogOpenCard& d = g.OpenCards();
    g.game.Tick(30);  // the cards have popped in
    engine::UIBoxCollider* button =
        d.itemArry[0]->gameObject().FindChild("Show")->GetComponent<engine::UIBoxCollider>();
    button->NotifyClick();
    g.game.Tick(10);
    // This is the whole balance after the first tap, 1050 or 1100, not the amount of the card.
    const int paid = g.Money();
    EXPECT_GT(paid, 1000);
    button->NotifyClick();
    g.game.Tick(10);
    EXPECT_EQ(g.Money(), paid);
    EXPECT_EQ(d.showNum, 1);
    EXPECT_EQ(d.labelChoose->text, "CHOOSE 2 CARDS");
    // The entries go out from the end: after one pick index 2 is hidden while index 1 is still
    // shown.
    EXPECT_TRUE(CardGame::Shown(d.cardArry[1]));
    EXPECT_FALSE(CardGame::Shown(d.cardArry[2]));

    // Entry n is the stored CardNum after n turned cards. The three free picks use up the three
    // stored cards, and the picks won by videos leave the number at 0 instead of taking it below.
    const int expectedCards[] = {3, 2, 1, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(g.store.GetInt("CardNum", -1), expectedCards[1]);
    for (int i = 1; i < 3; ++i) {
        g.Turn(d, i);
        EXPECT_EQ(g.store.GetInt("CardNum", -1), expectedCards[i + 1]);
        if (i == 1) {
            EXPECT_EQ(d.labelChoose->text, "CHOOSE 1 CARD");  // the last pick is singular
        }
    }
    EXPECT_FALSE(CardGame::Shown(d.chooseObj));
    // No more picks: the remaining cards stay face down.
    d.itemArry[5]->Show();
    EXPECT_FALSE(d.itemArry[5]->isShow);
    // Each video adds three picks and they add up, so two in a row cover the six cards that are
    // left.
    g.WatchVideo(d);
    g.WatchVideo(d);
    for (int i = 3; i < 9; ++i) {
        g.Turn(d, i);
        EXPECT_EQ(g.store.GetInt("CardNum", -1), 0);
    }
    EXPECT_EQ(g.store.GetInt("CardShow", 0), 2);  // counted once for the dialog
}

TEST(DialogOpenCard, ButtonsOnceThePicksAreUsed) {
    struct Case {
        const char* name;
        int videos;
        bool ready;
        bool adShown;
        bool continueFirst;
    };
    const Case cases[] = {
        {"three picks, no video ready", 0, false, false, true},
        {"three picks, a video ready", 0, true, true, false},
        {"six picks, a video ready", 1, true, true, false},
        {"nine picks: no more video", 2, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardGame g;
        g.host.SetResult("internalIsVideoAdsReady", c.ready);
        DialogOpenCard& d = g.OpenCards();
        int turned = 0;
        // Pass 0 uses the free picks and each later pass watches a video first, so two videos give
        // 3 * 3 = 9 turned cards. The index runs on across the passes, so no card is picked twice.
        for (int v = 0; v <= c.videos; ++v) {
            if (v > 0) {
                g.WatchVideo(d);
            }
            for (int n = 0; n < 3; ++n) {
                g.Turn(d, turned++);
            }
        }
        EXPECT_FALSE(CardGame::Shown(d.chooseObj));
        // The way on waits while the last coins still fly in and count up: the player sees the balance
        // the cards paid before being offered to leave or to play on.
        EXPECT_FALSE(d.RewardsShown());
        EXPECT_FALSE(CardGame::Shown(d.buttonAd));
        EXPECT_FALSE(CardGame::Shown(d.buttonContinue));
        g.UntilCounted(d);
        EXPECT_EQ(CardGame::Shown(d.buttonAd), c.adShown);
        EXPECT_EQ(CardGame::Shown(d.buttonContinue), c.continueFirst);
        if (c.continueFirst) {
            EXPECT_EQ(d.labelContinue->text, "CONTINUE");
        }
        g.Seconds(3.1f);
        EXPECT_TRUE(CardGame::Shown(d.buttonContinue));  // the player may always decline after 3 s
    }
}

TEST(DialogOpenCard, VideosAddPicksAndLogTheirEvents) {
    CardGame g;
    DialogOpenCard& d = g.OpenCards();
    for (int i = 0; i < 3; ++i) {
        g.Turn(d, i);
    }
    // A video button pressed once the video is gone offers the continue instead.
    d.AdAction();
    EXPECT_EQ(g.host.CallCount("internalShowVideoAds"), 0);
    EXPECT_FALSE(CardGame::Shown(d.buttonAd));
    EXPECT_EQ(d.labelContinue->text, "CONTINUE");
    EXPECT_TRUE(CardGame::Shown(d.buttonContinue));

    g.WatchVideo(d);
    EXPECT_EQ(d.showAllNum, 6);
    EXPECT_EQ(d.labelChoose->text, "CHOOSE 3 CARDS");
    // The new picks take the continue away again, although it was offered just before.
    EXPECT_FALSE(CardGame::Shown(d.buttonContinue));
    // The ad action ran twice, but the press without a ready video sent no show event.
    EXPECT_EQ(g.Count("AdCount videoRewardCard show"), 1);
    EXPECT_EQ(g.Count("AdCount videoRewardCard success"), 1);
    EXPECT_EQ(g.Count("AdCount videoAdsSum success"), 1);
    EXPECT_EQ(g.Count("Card cardSum1 video1"), 1);
    EXPECT_EQ(g.Count("Card cardSum video1"), 1);
    for (int i = 3; i < 6; ++i) {
        g.Turn(d, i);
    }
    g.WatchVideo(d);
    EXPECT_EQ(d.showAllNum, 9);
    EXPECT_EQ(g.Count("Card cardSum1 video2"), 1);
    EXPECT_EQ(g.Count("Card cardSum video2"), 1);
    EXPECT_EQ(g.Count("Card cardSum video1"), 1);
}

TEST(DialogOpenCard, ContinueLeavesToTheStartMenuUnderTheCurtain) {
    CardGame g;
    DialogOpenCard& d = g.OpenCards();
    // The plain reference d dangles once the dialog is destroyed, whereas the Ref goes empty and
    // can still be tested.
    engine::Ref<DialogOpenCard> dialog(&d);
    for (int i = 0; i < 3; ++i) {
        g.Turn(d, i);
    }
    g.UntilCounted(d);
    ASSERT_TRUE(CardGame::Shown(d.buttonContinue));
    d.buttonContinue->GetComponent<engine::UIBoxCollider>()->NotifyClick();
    d.CloseAction();  // a second close starts no second curtain
    EXPECT_TRUE(CardGame::Shell().changeUI->gameObject().activeSelf());
    g.Seconds(1.5f);
    EXPECT_FALSE(dialog);
    EXPECT_EQ(CardGame::Shell().activeMenu.Get(), CardGame::Shell().GetMenu(E_MenuType::StartMenu));
}

// ---- gift ----

struct Stage {
    // A preview stage of our own, for its effects.
    Stage() {
        // The object is made in the shell's scene, so a CardGame has to exist before a Stage.
        engine::GameObject* obj = CardGame::Shell().gameObject().scene().CreateObject("FakeManager");
        fake = obj->AddComponent<FakeManager>();
        fake->fx = obj->CreateChild("fx");
        fake->fx1 = obj->CreateChild("fx1");
        // Both effects start switched off, so finding one active later proves that the opening
        // sequence turned it on.
        fake->fx->SetActive(false);
        fake->fx1->SetActive(false);
    }
    FakeManager* fake;
};

// Texts on the gift and card dialogs read on what they sit on: the gift's amount and new-role title on
// the dialog's cream, the grand prize's amount on its ribbon.
TEST(GiftAndCardTexts, ReadOnTheirBackground) {
    CardGame g;
    DialogReward& gift = g.OpenGift();
    DialogOpenCard& cards = g.OpenCards();
    const std::pair<const char*, const engine::UILabel*> cases[] = {
        {"gift amount", gift.labelCardMoney.Get()},
        {"new role title", gift.labelGetNewRole->FindChild("caption")->GetComponent<engine::UILabel>()},
        {"grand prize amount", cards.labelCardMoney.Get()},
    };
    for (const auto& [name, label] : cases) {
        SCOPED_TRACE(name);
        ASSERT_NE(label, nullptr);
        // Without a sprite under the label there is no background to measure the contrast against.
        ASSERT_NE(uitest::SpriteUnder(*label), nullptr);
        EXPECT_GE(uitest::ContrastOnBackground(*label), uitest::kLargeTextContrast);
    }
}

TEST(DialogReward, WithoutAVideoTheGiftStaysClosed) {
    CardGame g(3, 500, 0);  // level 2 won: the stored level 3 is a gift level
    DialogReward& d = g.OpenGift();
    EXPECT_EQ(d.level, 2);
    EXPECT_EQ(d.realMoneyNum, 500);
    // The level's pay is already part of the stored 500. The dialog takes it off again, so its
    // label starts from the balance before that level was won.
    EXPECT_EQ(d.moneyNum, 500 - GlobalCsv::GetMoneyByLevel(2));
    EXPECT_EQ(d.labelMoney->text, std::to_string(d.moneyNum));
    EXPECT_TRUE(d.isRole);
    EXPECT_EQ(d.rewardNum, kGiftRole);
    EXPECT_FALSE(CardGame::Shown(d.buttonNo));
    d.AdAction();
    // When no video is ready, the request brings the no button at once instead of after its usual
    // wait.
    EXPECT_TRUE(CardGame::Shown(d.buttonNo));
    EXPECT_EQ(g.host.CallCount("internalShowVideoAds"), 0);
    EXPECT_FALSE(d.isOpen);

    d.buttonNo->GetComponent<engine::UIBoxCollider>()->NotifyClick();
    g.game.Tick(30);
    EXPECT_EQ(g.Dialog<DialogReward>(), nullptr);
    EXPECT_NE(g.Dialog<DialogResult>(), nullptr);
    EXPECT_EQ(g.Money(), 500);
    EXPECT_EQ(g.store.GetInt("RoleFlag2", 0), 0);
}

TEST(DialogReward, TheNoButtonComesAfterThreeSeconds) {
    CardGame g(3, 500, 0);
    DialogReward& d = g.OpenGift();
    g.Seconds(2.9f);
    EXPECT_FALSE(CardGame::Shown(d.buttonNo));
    // The two waits bracket the 3 s mark, frame 180: the button is still hidden at frame 174 and
    // shown by frame 186.
    g.Seconds(0.2f);
    EXPECT_TRUE(CardGame::Shown(d.buttonNo));
}

TEST(DialogReward, OpeningPaysAtOnceAndClosingWaitsForTheSequence) {
    struct Case {
        const char* name;
        bool owned;
    };
    for (const Case& c : {Case{"a new role", false}, Case{"an owned role pays coins", true}}) {
        SCOPED_TRACE(c.name);
        CardGame g(3, 500, 0);
        if (c.owned) {
            g.store.SetInt("RoleFlag2", 1);
        }
        Stage stage;
        DialogReward& d = g.OpenGift();
        engine::Ref<DialogReward> dialog(&d);
        EXPECT_EQ(d.isRole, !c.owned);
        EXPECT_EQ(d.labelCardMoney->gameObject().parent()->activeSelf(), c.owned);
        EXPECT_EQ(d.roleTex->gameObject().activeSelf(), !c.owned);
        if (c.owned) {
            EXPECT_EQ(d.labelCardMoney->text, "X200");
        }

        g.host.SetResult("internalIsVideoAdsReady", true);
        d.buttonAd->GetComponent<engine::UIBoxCollider>()->NotifyClick();
        EXPECT_EQ(g.Count("AdCount videoRewardGift show"), 1);
        ASSERT_TRUE(g.host.FireCallback("Platform", "VideoAdsClosedCallBack", "rewarded"));
        g.game.Tick(1);
        EXPECT_EQ(g.Count("AdCount videoRewardGift success"), 1);
        EXPECT_TRUE(d.isOpen);
        // Stays true while the gift opens and its coins are counted, and is false again once the
        // continue is offered.
        EXPECT_TRUE(d.isAdDone);
        EXPECT_FALSE(CardGame::Shown(d.buttonAd));
        EXPECT_FALSE(CardGame::Shown(d.buttonContinue));
        // The pay is booked when the video's message arrives, before the sequence plays: 500 + 200
        // = 700 for an owned role, while a new role leaves the coins at 500.
        EXPECT_EQ(g.Money(), c.owned ? 500 + kGiftCoin : 500);
        EXPECT_EQ(g.store.GetInt("RoleFlag2", 0), 1);
        EXPECT_EQ(g.store.GetInt("RoleId", 0), c.owned ? 1 : kGiftRole);
        EXPECT_EQ(CardGame::Shown(d.labelGetNewRole), !c.owned);
        EXPECT_EQ(g.Count("Role RoleId Use"), c.owned ? 0 : 1);

        // During the opening continue and back do nothing; the sequence reveals the gift.
        d.CloseAction();
        engine::Input::BackKeyDown();
        engine::Input::BackKeyUp();
        g.game.Tick(1);
        engine::Input::BeginFrame();
        // Everything below uses d, so the test has to stop here if the dialog has gone.
        ASSERT_TRUE(dialog);
        // The checks fall about 1.3, 1.8, 2.3 and 3.1 s into the opening: first fx1 is on with
        // cardObj still hidden, then cardObj and fx are on, then fx1 is off, and last fx is off.
        g.Seconds(1.3f);
        EXPECT_TRUE(stage.fake->fx1->activeSelf());
        EXPECT_FALSE(CardGame::Shown(d.cardObj));
        g.Seconds(0.5f);
        EXPECT_TRUE(CardGame::Shown(d.cardObj));
        EXPECT_TRUE(stage.fake->fx->activeSelf());
        if (c.owned) {
            EXPECT_EQ(d.moneyItem->coin_base_num, d.moneyNum);
            EXPECT_EQ(d.moneyItem->coin_delta_num, kGiftCoin);
        }
        g.Seconds(0.5f);
        EXPECT_FALSE(stage.fake->fx1->activeSelf());
        EXPECT_TRUE(dialog);
        EXPECT_EQ(g.Dialog<DialogResult>(), nullptr);
        g.Seconds(0.8f);
        EXPECT_FALSE(stage.fake->fx->activeSelf());
        if (c.owned) {
            // The gift's coins are still on their way: the continue (and the back key) waits until the
            // counter has counted them in.
            EXPECT_TRUE(d.moneyItem->IsCounting());
            EXPECT_FALSE(CardGame::Shown(d.buttonContinue));
            EXPECT_TRUE(d.isAdDone);
            for (int i = 0; i < 3 * kCardFps && d.moneyItem->IsCounting(); ++i) {
                g.game.Tick(1);
            }
            g.game.Tick(1);
            // The label counted up from moneyNum, which leaves out the level's pay, so it ends at
            // moneyNum + 200 while the store holds 500 + 200.
            EXPECT_EQ(d.labelMoney->text, std::to_string(d.moneyNum + kGiftCoin));
        }
        EXPECT_FALSE(d.isAdDone);
        ASSERT_TRUE(CardGame::Shown(d.buttonContinue));
        EXPECT_FALSE(CardGame::Shown(d.buttonNo));  // the no button never follows an opened gift

        d.buttonContinue->GetComponent<engine::UIBoxCollider>()->NotifyClick();
        g.game.Tick(30);
        EXPECT_FALSE(dialog);
        ASSERT_NE(g.Dialog<DialogResult>(), nullptr);
        // The gift leads to the ordinary result, not to the coin variant that a snow level gets.
        EXPECT_FALSE(g.Dialog<DialogResult>()->_isCoin);
        // A late second video pays nothing more.
        EXPECT_EQ(g.Money(), c.owned ? 500 + kGiftCoin : 500);
    }
}

// ---- card frames ----

TEST(CardFrames, BackNarrowingEdgeOnThenFace) {
    const auto frames = content::ui::CardFrames::Build();
    ASSERT_EQ(frames.size(), 7u);
    constexpr int size = content::ui::CardFrames::kSize;
    constexpr int mid = size / 2;
    // How much of the middle row is covered: the card's visible width.
    auto width = [](const engine::Texture& t) {
        int n = 0;
        for (int x = 0; x < size; ++x) {
            // A pixel belongs to the card when it is more than half opaque, so faint edge pixels
            // do not add to the width.
            n += t.GetPixel(x, mid).a > 0.5f ? 1 : 0;
        }
        return n;
    };
    std::vector<int> widths;
    for (const auto& f : frames) {
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->width(), size);
        EXPECT_EQ(f->height(), size);
        widths.push_back(width(*f));
    }
    EXPECT_GT(widths[0], widths[1]);
    EXPECT_GT(widths[1], widths[2]);
    EXPECT_GT(widths[2], 0);
    // The third picture is nearly edge on: narrower than a fifth of the texture, but never empty.
    EXPECT_LT(widths[2], size / 5);
    for (int i = 3; i < 7; ++i) {
        // The pictures from 3 on do not widen step by step; they have the full width of the first
        // one straight away.
        EXPECT_EQ(widths[static_cast<size_t>(i)], widths[0]) << i;
    }
    // The back is blue, the face light.
    const glm::vec4 back = frames[0]->GetPixel(mid / 2, mid / 2);
    const glm::vec4 face = frames[6]->GetPixel(mid / 2, mid / 2);
    EXPECT_GT(back.b, back.r);
    EXPECT_GT(face.r, 0.9f);
}

}  // namespace
