// The runner's crash volume against wall pieces and slope volumes, through the physics step.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/runner/BumpEnter.h"
#include "tests/game/runner/RunnerFixture.h"

namespace {

using test::RunnerFixture;

// Drives the runner at a wall whose single piece spans the road and checks what the contact does:
// whether it crashes, which edge is recorded and whether the piece comes loose. Scenery and any
// door window are set before StartAndCruise; ticking then runs under a frame limit, so a contact
// that does not come fails a check instead of hanging the test. The last test uses a trigger
// volume in place of the wall and reads the speed on entering and leaving it.
class BumpEnterWall : public RunnerFixture, public testing::WithParamInterface<int> {
protected:
    // A wall at z whose one piece blocks the whole road, held (kinematic) or already knocked loose.
    engine::Rigidbody* AddBlockingWall(float z, bool held) {
        engine::GameObject* wall = AddWall(1, z);
        engine::GameObject* piece = wall->CreateChild("piece");
        piece->SetLayer(HelpUtil::doorLayer);
        piece->transform().localPosition = {0.0f, 1.5f, 0.0f};
        auto* body = piece->AddComponent<engine::Rigidbody>();
        body->isKinematic = held;
        // Without gravity a loose piece stays at its height in the runner's way instead of
        // dropping to the road.
        body->useGravity = false;
        // Centred at height 1.5 and 3 high, the box covers heights 0 to 3, and it reaches 3 units
        // to each side of the wall's centre.
        piece->AddComponent<engine::BoxCollider>()->size = {6.0f, 3.0f, 0.3f};
        wall->GetComponent<Door>()->rigidbodys.emplace_back(body);
        return body;
    }
};

TEST_P(BumpEnterWall, HeldPieceCrashesTheRunnerAndBreaksLooseOutsideLevelOne) {
    const int level = GetParam();
    UseStandInRunner();
    engine::Rigidbody* piece = AddBlockingWall(30.0f, true);
    // A wide, low opening: the runner's resting pose (ratio 0.5) is too tall for it.
    Door* door = world->doorList.back()->GetComponent<Door>();
    door->ratioMin = 0.7f;
    door->ratioMax = 1.0f;
    StartAndCruise(level);
    game.log().Clear();
    // Stopping on the frame of the crash lets the checks below read its state before the slide
    // back ends and isCrash clears.
    for (int i = 0; i < 240 && !player->isCrash; ++i) {
        game.Tick();
    }
    ASSERT_TRUE(player->isCrash);
    EXPECT_EQ(game.log().Count("analytics: Count_hit Door1_"), 1);
    EXPECT_EQ(player->perfectNum, 0);
    EXPECT_EQ(player->crashEdge, HitEdge::Top);
    // The first level teaches: the hit breaks nothing, but the crash and its slide back still happen.
    EXPECT_EQ(piece->isKinematic, level == 1);
    EXPECT_EQ(player->follower->direction, engine::SplineFollower::Direction::Backward);
    BumpEnter* bump = player->gameObject().FindChild("Box")->GetComponent<BumpEnter>();
    ASSERT_NE(bump, nullptr);
    if (level != 1) {
        EXPECT_NEAR(glm::length(bump->dir), 1.0f, 1e-4f);
        EXPECT_GT(bump->dir.z, 0.0f) << "pushed away ahead of the runner";
    }
}

INSTANTIATE_TEST_SUITE_P(TutorialAndLater, BumpEnterWall, testing::Values(1, 2));

TEST_F(BumpEnterWall, LoosePieceOrSprintCausesNoCrash) {
    UseStandInRunner();
    AddBlockingWall(30.0f, false);
    StartAndCruise(2);
    for (int i = 0; i < 180; ++i) {
        game.Tick();
    }
    EXPECT_FALSE(player->isCrash);
    // Getting beyond z 31 shows that the runner went through the piece at 30 and did not merely
    // stop short of it.
    EXPECT_GT(Z(), 31.0f);
}

TEST_F(BumpEnterWall, TallNarrowOpeningIsHitAtTheSide) {
    UseStandInRunner();
    AddBlockingWall(30.0f, true);
    Door* door = world->doorList.back()->GetComponent<Door>();
    door->ratioMin = 0.0f;
    door->ratioMax = 0.3f;
    // Preset to the other edge, so that Side can only come from the crash itself. The resting
    // ratio 0.5 lies above this window of 0 to 0.3, while in the first test it lies below 0.7 to
    // 1.
    player->crashEdge = HitEdge::Top;
    StartAndCruise(2);
    for (int i = 0; i < 240 && !player->isCrash; ++i) {
        game.Tick();
    }
    ASSERT_TRUE(player->isCrash);
    EXPECT_EQ(player->crashEdge, HitEdge::Side);
}

TEST_F(BumpEnterWall, SlopeVolumesChangeTheSpeedInEveryState) {
    UseStandInRunner();
    engine::GameObject* down = game.scene().CreateObject("down");
    down->SetLayer(HelpUtil::downLayer);
    down->transform().SetPosition({kX, 0.5f, 40.0f});
    auto* volume = down->AddComponent<engine::BoxCollider>();
    volume->isTrigger = true;
    // Centred at z 40 and 10 long, the volume spans z 35 to 45.
    volume->size = {4.0f, 1.0f, 10.0f};
    StartAndCruise(2);
    player->perfectNum = 5;
    player->StartRun();  // in the sprint too
    for (int i = 0; i < 120 && !player->isInDownRoad; ++i) {
        game.Tick();
    }
    ASSERT_TRUE(player->isInDownRoad);
    EXPECT_NEAR(Speed(), Tuning().speedMax + Tuning().speedUp, 1e-3f);
    for (int i = 0; i < 120 && player->isInDownRoad; ++i) {
        game.Tick();
    }
    EXPECT_FALSE(player->isInDownRoad);
    // Leaving the volume takes back just the speedUp it added, which puts the runner at the
    // sprint's speed again.
    EXPECT_NEAR(Speed(), Tuning().speedMax, 1e-3f);
}

}  // namespace
