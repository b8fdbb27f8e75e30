// The coin counter on a bare scene: how many coins fly per amount and tier, each coin's object and
// timeline, the drop sound per arrival, the count-up on real time, and coins gone before they land.
#include "game/ui/screens/MoneyItem.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/TweenRotation.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITweenSequence.h"
#include "game/platform/AudioManager.h"
#include "game/platform/QualityManager.h"
#include "game/progress/LocalDataManager.h"
#include "tests/game/ui/UiTestScene.h"

namespace {

// A counter in the top right and a start point below it, with the drop sound bound to a source.
class MoneyItemTest : public ::testing::Test {
protected:
    // Both root objects get round positions so that later tests can work out offsets by hand: the
    // counter is at (220, 560) and the start point at (0, -120). Saved data goes to an in-memory
    // store, so what a test writes ends with it.
    void SetUp() override {
        QualityManager::Force(Quality::Medium);
        engine::AudioDevice::InitSilent();
        LocalDataManager::Bind(&store);
        engine::GameObject* sound = s.scene->CreateObject("AudioManager");
        auto* audio = sound->AddComponent<AudioManager>();
        drop = sound->CreateChild("drop")->AddComponent<engine::AudioSource>();
        // The samples are all zero, so nothing is heard, but the source has a clip to play and
        // isPlaying() can tell whether the drop sound was started.
        drop->clip = std::make_shared<const engine::AudioClip>("drop", std::vector<int16_t>(44100, 0));
        audio->soundIds.push_back(SoundIds::Game_coinsDrop);
        // The id and its source are each the first entry of their list, so the two stay paired by
        // position. A further sound would have to be added to both lists in the same order.
        audio->audioSources.emplace_back(drop);

        engine::GameObject* counter = s.scene->CreateObject("moneyItem");
        counter->transform().localPosition = glm::vec3(220.0f, 560.0f, 0.0f);
        item = counter->AddComponent<MoneyItem>();
        engine::GameObject* icon = counter->CreateChild("coinSprite");
        icon->transform().localPosition = glm::vec3(-70.0f, 0.0f, 0.0f);
        item->coinSprite = icon->AddComponent<engine::UISprite>();
        item->coinLabel = counter->CreateChild("coinLabel")->AddComponent<engine::UILabel>();
        // A marker that no count-up can produce. While the label still reads "old", the counter
        // has not written its first number.
        item->coinLabel->text = "old";
        start = s.scene->CreateObject("start");
        start->transform().localPosition = glm::vec3(0.0f, -120.0f, 0.0f);
    }
    // The scene goes first, while the store and the audio device its objects use still exist. The
    // store member is destroyed before `s`, so leaving the scene to `s` would let objects outlive
    // it. The forced quality and the bound store are static and would otherwise carry over into
    // the next test.
    void TearDown() override {
        s.scene->Clear();
        LocalDataManager::Bind(nullptr);
        engine::AudioDevice::Shutdown();
        QualityManager::Reset();
    }
    // The timelines in flight (the pooled ones rest between flights).
    std::vector<engine::UITweenSequence*> Sequences() const {
        std::vector<engine::UITweenSequence*> playing;
        for (engine::UITweenSequence* sequence :
             item->gameObject().GetComponents<engine::UITweenSequence>()) {
            if (sequence->isPlaying()) {
                playing.push_back(sequence);
            }
        }
        return playing;
    }
    // Coin objects showing under the counter.
    size_t ShownCoins() const {
        size_t n = 0;
        for (size_t i = 0; i < item->gameObject().childCount(); ++i) {
            const engine::GameObject& child = *item->gameObject().GetChild(i);
            // Resting coins stay under the counter as inactive children, so the name alone is not
            // enough to count the ones in view.
            n += child.name() == "coin" && child.activeSelf() ? 1 : 0;
        }
        return n;
    }
    // Lands every coin now, one after another; returns how many arrivals played the drop sound.
    int LandOneByOne() {
        int plays = 0;
        // Sequences() returns its own list, so ending one timeline does not disturb the loop. The
        // sound is stopped before each landing, so that a playing source afterwards can only come
        // from this arrival. Kill(true) runs the timeline to its end instead of dropping it.
        for (engine::UITweenSequence* sequence : Sequences()) {
            drop->Stop();
            sequence->Kill(true);
            plays += drop->isPlaying() ? 1 : 0;
        }
        return plays;
    }

    uitest::UiTestScene s;
    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    engine::AudioSource* drop = nullptr;
    MoneyItem* item = nullptr;
    engine::GameObject* start = nullptr;
};

TEST_F(MoneyItemTest, CoinsThatFlyForAnAmount) {
    struct Case {
        int amount;
        int medium;
        int worst;
    };
    // The pairs 19/20, 59/60 and 119/120 must give equal counts on both sides, so the number of
    // coins does not jump there. On the worst tier the count stays at 3 from 19 up, while a single
    // coin stays a single coin.
    for (const Case c :
         {Case{1, 1, 1}, Case{19, 3, 3}, Case{20, 3, 3}, Case{59, 10, 3}, Case{60, 10, 3}, Case{119, 14, 3},
          Case{120, 14, 3}, Case{400, 18, 3},
          // a huge sum flies no more than the limit (not one coin per 80)
          Case{1400, MoneyItem::kFlyingCoinsLimit, 3}, Case{2000000000, MoneyItem::kFlyingCoinsLimit, 3}}) {
        SCOPED_TRACE(c.amount);
        QualityManager::Force(Quality::Medium);
        EXPECT_EQ(MoneyItem::FlyingCoins(c.amount), c.medium);
        QualityManager::Force(Quality::Worst);
        EXPECT_EQ(MoneyItem::FlyingCoins(c.amount), c.worst);
    }
}

TEST_F(MoneyItemTest, AHugeSumMakesNoMoreCoinsThanTheLimitAndStillCountsUpToIt) {
    QualityManager::Force(Quality::Medium);
    // The icon and the label are already children, so the new coins are measured against this
    // count.
    const size_t before = item->gameObject().childCount();
    item->ShowCoin(start, 0, 100000000, true);
    EXPECT_EQ(item->coins.size(), static_cast<size_t>(MoneyItem::kFlyingCoinsLimit));
    EXPECT_LE(item->gameObject().childCount(), before + MoneyItem::kFlyingCoinsLimit);
    // The limit cuts the coins, not the money: 0 plus 100000000 is still the number the label has
    // to reach.
    EXPECT_EQ(item->coin_base_num + item->coin_delta_num, 100000000);
}

TEST_F(MoneyItemTest, EachCoinSpinsOnTheUiLayerAndWaitsByItsIndex) {
    item->ShowCoin(start, 0, 59, true);
    ASSERT_EQ(item->coins.size(), 10u);
    // The start point seen from the counter: (0 - 220, -120 - 560) gives (-220, -680).
    EXPECT_EQ(item->initPos, glm::vec3(-220.0f, -680.0f, 0.0f));
    for (const auto& coin : item->coins) {
        const engine::GameObject& obj = coin->gameObject();
        EXPECT_EQ(obj.parent(), &item->gameObject());
        EXPECT_EQ(obj.layer(), engine::UIRoot::kDefaultLayer);
        EXPECT_EQ(obj.transform().localPosition, item->initPos);
        EXPECT_EQ(obj.transform().localScale, glm::vec3(0.0f));
        EXPECT_EQ(coin->spriteName, "UI_coin_01");
        EXPECT_EQ(coin->depth, 100);
        EXPECT_EQ(coin->width, 54);
        EXPECT_EQ(coin->height, 54);
        const auto* spin = obj.GetComponent<engine::TweenRotation>();
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(spin->to, glm::vec3(0.0f, 0.0f, 360.0f));
        EXPECT_EQ(spin->style, engine::UITweener::Style::Loop);
        EXPECT_FLOAT_EQ(spin->duration, 2.0f);
    }
    // Two fast legs and the icon's 0.2 s pop around the wait.
    const std::vector<engine::UITweenSequence*> sequences = Sequences();
    ASSERT_EQ(sequences.size(), 10u);
    // Coins leave in groups of three, each group 0.1 s after the one before: the wait is the index
    // divided by 3, rounded down, times 0.1. Index 9 therefore waits 0.3 s and its whole timeline
    // lasts 1.5 s.
    const float waits[] = {0.0f, 0.0f, 0.0f, 0.1f, 0.1f, 0.1f, 0.2f, 0.2f, 0.2f, 0.3f};
    for (size_t i = 0; i < sequences.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(sequences[i]->duration() - 1.2f, waits[i], 1e-5f);
    }
}

TEST_F(MoneyItemTest, DropSoundOnEveryArrivalButALoneFastCoin) {
    struct Case {
        const char* name;
        int amount;
        bool isSp;
        int plays;
    };
    // All cases run on the same counter, so each one also shows that the landed coins of the case
    // before left nothing behind.
    for (const Case& c : {Case{"one fast coin", 1, true, 0}, Case{"one slow coin", 1, false, 1},
                          Case{"two fast coins", 4, true, 2}, Case{"three slow coins", 19, false, 3}}) {
        SCOPED_TRACE(c.name);
        item->ShowCoin(start, 0, c.amount, c.isSp);
        EXPECT_EQ(LandOneByOne(), c.plays);
        EXPECT_TRUE(item->coins.empty());
        // The landings were cut short, yet the icon has to end at its resting size and not
        // somewhere inside its pop.
        EXPECT_EQ(item->coinSprite->transform().localScale, glm::vec3(0.885f));
        s.Tick();
    }
}

TEST_F(MoneyItemTest, CountsUpOnRealTimeAndEndsOnTheSum) {
    item->ShowCoin(start, 1234, 57, false);
    EXPECT_EQ(ShownCoins(), 10u);
    // Nothing counts before the first coin lands, 1 s of leg and a wait later.
    s.Tick(10);
    EXPECT_EQ(item->coinLabel->text, "old");
    int last = 1234;
    // The wait is bounded: if no coin ever lands, the assertion below fails after 80 frames
    // instead of the test hanging.
    for (int frame = 0; frame < 80 && item->coinLabel->text == "old"; ++frame) {
        s.Tick();
    }
    ASSERT_NE(item->coinLabel->text, "old");
    // A pause's time scale does not hold the count-up back.
    engine::Time::timeScale = 0.0001f;
    // The shown number may repeat but not fall or pass 1234 + 57 = 1291, and twelve frames must be
    // enough to reach it. On scaled time they would add next to nothing.
    for (int frame = 0; frame < 12; ++frame) {
        const int shown = std::stoi(item->coinLabel->text);
        EXPECT_GE(shown, last);
        EXPECT_LE(shown, 1291);
        last = shown;
        s.Tick();
    }
    engine::Time::timeScale = 1.0f;
    EXPECT_EQ(item->coinLabel->text, "1291");
    // The later coins land during this second. They must not start the count again or push it past
    // the sum.
    s.Tick(60);
    EXPECT_EQ(item->coinLabel->text, "1291");
    EXPECT_TRUE(item->coins.empty());
    EXPECT_EQ(ShownCoins(), 0u);
    EXPECT_TRUE(Sequences().empty());
}

TEST_F(MoneyItemTest, WithoutAStartOnlyTheAmountIsRecorded) {
    item->ShowCoin(nullptr, 50, 30, false);
    EXPECT_EQ(item->coin_base_num, 50);
    EXPECT_EQ(item->coin_delta_num, 30);
    EXPECT_TRUE(item->coins.empty());
    EXPECT_TRUE(Sequences().empty());
    s.Tick(60);
    EXPECT_EQ(item->coinLabel->text, "old");
}

TEST_F(MoneyItemTest, ACoinGoneBeforeItLandsIsSkipped) {
    item->ShowCoin(start, 10, 4, false);
    ASSERT_EQ(item->coins.size(), 2u);
    engine::Destroy(&item->coins[0]->gameObject());
    // Both timelines are finished, but only the coin that still exists makes a sound, hence one
    // play out of two.
    EXPECT_EQ(LandOneByOne(), 1);
    // The first coin starts the count-up; without it the number stays.
    s.Tick(20);
    EXPECT_EQ(item->coinLabel->text, "old");
    EXPECT_TRUE(item->coins.empty());
}

}  // namespace
