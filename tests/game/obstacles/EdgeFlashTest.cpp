// The crash flash on a wall's opening: in the whole game, a runner whose pose is too tall for the first
// wall of level 2 hits its top and the bar along the top of the opening's outline flashes, one too wide
// hits its sides and both side bars flash; the flash is gone after its time, and a wall that its pool
// hands out again comes back dark. Plus the flash's timing on its own.
#include "game/obstacles/EdgeFlash.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/GameManager.h"
#include "game/obstacles/Door.h"
#include "game/runner/AnimatorController.h"
#include "game/runner/Player.h"
#include "game/track/WorldGenerator.h"
#include "game/ui/shell/ShellManager.h"
#include "tests/support/GameHarness.h"

// Named: the unity build puts this file beside the folder's others.
namespace edge_flash_test {

constexpr float kDt = 1.0f / 60.0f;

int Frames(float seconds) {
    return static_cast<int>(seconds / kDt + 0.5f);
}

bool Shown(const engine::Ref<engine::GameObject>& bar) {
    return bar && bar->activeInHierarchy();
}

float BarAlpha(const EdgeFlash& flash) {
    const auto* renderer = flash.top->GetComponentInChildren<engine::MeshRenderer>(true);
    return renderer->material()->color().a;
}

// The game on level 2, entered as a player does (the press on the start menu).
class CrashFlash : public ::testing::Test {
protected:
    void SetUp() override {
        store.SetInt("IsFirst", 1);
        store.SetInt("RoleId", 1);
        store.SetInt("Level", 2);
        for (int i = 0; i < 120 && GameManager::Instance->isFirstLogin; ++i) {
            game.Tick(1);
        }
        ShellManager::Instance->OnPressDe(ShellManager::Instance->box.Get(), true);
    }

    static Player& Runner() { return *GameManager::Instance->player; }
    static WorldGenerator& World() { return *GameManager::Instance->worldGenerator; }
    static engine::GameObject& FirstWall() { return *World().doorList.front(); }

    // Holds the runner in pose `ratio` (the box the walls judge follows it) and runs until it crashes.
    // The crashed wall is the track's first.
    void RunIntoFirstWall(float ratio) {
        AnimatorController& anim = *Runner().animatorController;
        anim.ratio = ratio;
        anim.SetBox(ratio);
        for (int i = 0; i < Frames(20.0f) && !Runner().isCrash; ++i) {
            game.Tick(1);
        }
        ASSERT_TRUE(Runner().isCrash);
        ASSERT_EQ(Runner().enterDoor, 0) << "the crash is at the first wall";
    }

    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    test::GameHarness game{test::GameHarnessDef().Store(&store)};
};

TEST_F(CrashFlash, ATooTallPoseFlashesTheTopOfTheOpeningForAMoment) {
    EdgeFlash* flash = FirstWall().GetComponent<EdgeFlash>();
    ASSERT_NE(flash, nullptr) << "every breakable wall carries its flash";
    const Door* door = FirstWall().GetComponent<Door>();
    ASSERT_GT(door->ratioMin, 0.05f);
    EXPECT_FALSE(Shown(flash->top));
    EXPECT_FALSE(Shown(flash->left));

    RunIntoFirstWall(0.02f);
    EXPECT_EQ(Runner().crashEdge, HitEdge::Top);
    EXPECT_TRUE(flash->IsShown(HitEdge::Top));
    EXPECT_FALSE(flash->IsShown(HitEdge::Side));
    EXPECT_TRUE(Shown(flash->top));
    EXPECT_FALSE(Shown(flash->left));
    EXPECT_FALSE(Shown(flash->right));
    EXPECT_GT(BarAlpha(*flash), 0.9f) << "it lands at full strength";
    // Only the wall that was hit flashes.
    for (const auto& wall : World().doorList) {
        if (wall.Get() != &FirstWall()) {
            EXPECT_FALSE(wall->GetComponent<EdgeFlash>()->isFlashing);
        }
    }

    // Still there a quarter of a second on, long enough to read; gone once its time is up.
    game.Tick(Frames(0.25f));
    EXPECT_TRUE(Shown(flash->top));
    EXPECT_GT(BarAlpha(*flash), 0.5f);
    game.Tick(Frames(EdgeFlash::kDuration - 0.25f) + 2);
    EXPECT_FALSE(flash->isFlashing);
    EXPECT_FALSE(Shown(flash->top));
    EXPECT_FALSE(Shown(flash->left));
    EXPECT_FALSE(Shown(flash->right));
    EXPECT_TRUE(Runner().isCrash) << "the flash is over well before the crash";
}

TEST_F(CrashFlash, ATooWidePoseFlashesBothSidesOfTheOpening) {
    EdgeFlash* flash = FirstWall().GetComponent<EdgeFlash>();
    ASSERT_NE(flash, nullptr);
    ASSERT_LT(FirstWall().GetComponent<Door>()->ratioMax, 0.95f);

    RunIntoFirstWall(0.98f);
    EXPECT_EQ(Runner().crashEdge, HitEdge::Side);
    EXPECT_TRUE(flash->IsShown(HitEdge::Side));
    EXPECT_FALSE(flash->IsShown(HitEdge::Top));
    EXPECT_TRUE(Shown(flash->left));
    EXPECT_TRUE(Shown(flash->right));
    EXPECT_FALSE(Shown(flash->top));

    game.Tick(Frames(EdgeFlash::kDuration) + 2);
    EXPECT_FALSE(Shown(flash->left));
    EXPECT_FALSE(Shown(flash->right));
}

TEST_F(CrashFlash, AWallHandedOutAgainByItsPoolComesBackDark) {
    engine::Ref<engine::GameObject> wall(&FirstWall());
    EdgeFlash* flash = wall->GetComponent<EdgeFlash>();
    ASSERT_NE(flash, nullptr);
    RunIntoFirstWall(0.02f);
    ASSERT_TRUE(Shown(flash->top));

    // A new run while the flash still shows: the track is built again from the pools (the old walls go
    // back first), until this very wall is placed again.
    bool reused = false;
    for (int run = 0; run < 12 && !reused; ++run) {
        GameManager::Instance->SetState(GameManager::E_State::GAME);
        const auto& walls = World().doorList;
        reused =
            std::any_of(walls.begin(), walls.end(), [&](const auto& w) { return w.Get() == wall.Get(); });
    }
    ASSERT_TRUE(reused) << "the pool never handed the wall out again";
    ASSERT_TRUE(wall->activeInHierarchy());
    EXPECT_FALSE(flash->isFlashing);
    EXPECT_FALSE(Shown(flash->top));
    EXPECT_FALSE(Shown(flash->left));
    EXPECT_FALSE(Shown(flash->right));
    // It stays dark while the new run goes on.
    game.Tick(Frames(0.1f));
    EXPECT_FALSE(Shown(flash->top));
}

TEST(EdgeFlashTiming, LandsAtFullStrengthBlinksOnceMoreAndFadesOutWithinItsTime) {
    EXPECT_GE(EdgeFlash::kDuration, 0.3f);
    EXPECT_LE(EdgeFlash::kDuration, 0.6f);
    EXPECT_FLOAT_EQ(EdgeFlash::Alpha(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(EdgeFlash::Alpha(EdgeFlash::kDuration), 0.0f);
    EXPECT_FLOAT_EQ(EdgeFlash::Alpha(1.0f), 0.0f);
    // One dip between two full-strength moments: a blink, not a strobe.
    int dips = 0;
    bool low = false;
    float least = 1.0f;
    for (float t = 0.0f; t < EdgeFlash::kDuration - 0.2f; t += 0.005f) {
        const float a = EdgeFlash::Alpha(t);
        EXPECT_GE(a, 0.0f);
        EXPECT_LE(a, 1.0f);
        least = std::min(least, a);
        if (!low && a < 0.6f) {
            low = true;
            ++dips;
        } else if (low && a > 0.99f) {
            low = false;
        }
    }
    EXPECT_EQ(dips, 1);
    EXPECT_GT(least, 0.2f) << "the dip does not go dark";
    // The bars land thick and settle on their own size.
    EXPECT_FLOAT_EQ(EdgeFlash::Thickness(0.0f), 1.0f + EdgeFlash::kPop);
    EXPECT_FLOAT_EQ(EdgeFlash::Thickness(EdgeFlash::kPopTime), 1.0f);
    EXPECT_FLOAT_EQ(EdgeFlash::Thickness(EdgeFlash::kDuration), 1.0f);
}

}  // namespace edge_flash_test
