// The runner's speed model on the whole game: start ramp, pass and corner steps, sprint, crash ramp,
// slopes, the jump and the finish slow-down.
#include "game/platform/AudioManager.h"
#include "game/platform/QualityManager.h"
#include "game/ui/screens/HandItem.h"
#include "game/ui/shell/ShellManager.h"
#include "tests/game/runner/RunnerFixture.h"

namespace {

using test::RunnerFixture;
using PlayerMotion = RunnerFixture;

// Tolerance for speeds reached through sums. Values that the game assigns outright are compared
// with EXPECT_FLOAT_EQ instead.
constexpr float kMotionEps = 1e-3f;

// The ramp has four stages: standing until 0.75 s, speed 3.0 until about 1.05 s, 9.9 until about
// 2.25 s, then speedStart. The checks leave small gaps around each change, so a frame that falls
// just before or after a boundary cannot fail the test.
TEST_F(PlayerMotion, StartRampHoldsThenFollowsTheAnimationThenCruises) {
    StartRun(2);
    EXPECT_TRUE(player->isStartMove);
    const float z0 = Z();
    bool runSoundSeen = false;
    // t counts the ramp's own clock: its first step ran inside StartRun.
    for (int frame = 1; frame <= 140; ++frame) {
        game.Tick();
        const float t = static_cast<float>(frame + 1) * kDt;
        SCOPED_TRACE(t);
        if (t < 0.74f) {
            EXPECT_FLOAT_EQ(Z(), z0) << "the runner stands still for 0.75 s";
        } else if (t > 0.76f && t < 1.04f) {
            EXPECT_NEAR(Speed(), 3.0f, kMotionEps);
        } else if (t > 1.06f && t < 2.24f) {
            EXPECT_NEAR(Speed(), 9.9f, kMotionEps);
        } else if (t > 2.29f) {
            EXPECT_FLOAT_EQ(Speed(), Tuning().speedStart);
            EXPECT_FALSE(player->isStartMove);
        }
        // The sound has its own timing and does not follow the speed stages: it begins at 1 s,
        // slightly before the change to 9.9.
        const bool running = AudioManager::Instance->isPlaying(SoundIds::Game_run);
        if (t < 0.99f) {
            EXPECT_FALSE(running);
        } else if (t > 1.01f && t < 2.24f) {
            EXPECT_TRUE(running) << "Game_run starts on the frame crossing 1 s";
        }
        // Collects whether the sound played at all, so the final check that it has stopped cannot
        // pass merely because it never started.
        runSoundSeen |= running;
    }
    EXPECT_TRUE(runSoundSeen);
    EXPECT_FALSE(AudioManager::Instance->isPlaying(SoundIds::Game_run)) << "stopped when the ramp ends";
}

// Both levels run in one game, so the hand is hidden before each start and ReStart ends the run
// afterwards. At 2.0 s the ramp is still going, and 0.3 s later it has ended.
TEST_F(PlayerMotion, OnlyLevelOneShowsTheHandWhenTheRampEnds) {
    for (int level : {2, 1}) {
        SCOPED_TRACE(level);
        HandItem* hand = ShellManager::Instance->handItem.Get();
        hand->Hide();
        StartRun(level);
        Seconds(2.0f);
        EXPECT_FALSE(hand->IsShown());
        Seconds(0.3f);
        EXPECT_EQ(hand->IsShown(), level == 1);
        player->ReStart();
    }
}

TEST_F(PlayerMotion, CornerEndsStepTheSpeedOutsideTheSprintAndSpendChargesInIt) {
    StartAndCruise(2);
    float expected = Tuning().speedStart;
    // The third corner repeats the second entry of speedCurve: from the second corner on, these
    // steps stay the same size.
    const float steps[] = {Tuning().speedCurve[0], Tuning().speedCurve[1], Tuning().speedCurve[1]};
    for (float step : steps) {
        player->StartCorner();
        EXPECT_TRUE(player->isCorner);
        game.Tick();
        player->EndCorner();
        expected += step;
        EXPECT_NEAR(Speed(), expected, kMotionEps);
    }
    // Five charges are set by hand. One corner in the sprint takes two of them, 5 to 3, and leaves
    // the speed at speedMax because corner steps do not apply there.
    player->perfectNum = 5;
    player->StartRun();
    EXPECT_FLOAT_EQ(Speed(), Tuning().speedMax);
    player->StartCorner();
    player->EndCorner();
    EXPECT_EQ(player->perfectNum, 3);
    EXPECT_FLOAT_EQ(Speed(), Tuning().speedMax);
    EXPECT_TRUE(player->isRun);
}

// With a single charge, one call to ReducePrefect ends the sprint. The speed then falls to
// speedStart itself, without any steps earned earlier, and perfectNum takes the value -100 that
// marks a finished sprint.
TEST_F(PlayerMotion, SprintEndReturnsToCruiseAndMarksTheRun) {
    StartAndCruise(2);
    player->perfectNum = 1;
    player->StartRun();
    EXPECT_EQ(GameCamera::Instance->desPerfectNum, 0);
    player->ReducePrefect();
    EXPECT_FALSE(player->isRun);
    EXPECT_EQ(player->perfectNum, -100);
    EXPECT_TRUE(player->runDone);
    EXPECT_FLOAT_EQ(Speed(), Tuning().speedStart);
}

TEST_F(PlayerMotion, CrashSlidesBackThenRampsToCruise) {
    StartAndCruise(2);
    // A value other than zero is needed here, or the later check for 0 would not show that the
    // camera was reset.
    GameCamera::Instance->desPerfectNum = 6;
    const float z0 = Z();
    player->StartCrash(1);
    EXPECT_TRUE(player->isCrash);
    EXPECT_EQ(player->follower->direction, engine::SplineFollower::Direction::Backward);
    EXPECT_FALSE(player->follower->applyRotation);
    Seconds(0.65f);
    EXPECT_EQ(GameCamera::Instance->desPerfectNum, 0) << "StopPerfect after cameraDelay";
    EXPECT_LT(Z(), z0);
    EXPECT_FLOAT_EQ(Speed(), 2.0f);
    // This call comes 0.65 s into the slide. Had it restarted the crash, 0.6 s more would not have
    // been enough to finish it, and isCrash would still be true below.
    player->StartCrash(1);  // ignored during the crash
    Seconds(0.6f);
    EXPECT_FALSE(player->isCrash);
    EXPECT_TRUE(player->isCrashAdd);
    EXPECT_EQ(player->follower->direction, engine::SplineFollower::Direction::Forward);
    // The ramp rises by speedStart / 1.5 per second from its first step.
    const float perFrame = Tuning().speedStart * kDt / 1.5f;
    // The rise is measured as a difference over 30 frames, so the test does not depend on how far
    // the ramp has already got.
    const float before = Speed();
    game.Tick(30);
    EXPECT_NEAR(Speed() - before, 30.0f * perFrame, 1e-3f);
    Seconds(1.0f);
    EXPECT_FALSE(player->isCrashAdd);
    EXPECT_FLOAT_EQ(Speed(), Tuning().speedStart);
}

// The first descent shows the normal case, in which speedUp is added on entry and removed on exit.
// The second begins during the crash ramp, where adding it at once would be overwritten by the
// ramp, so isInDownRoad remembers it until the end.
TEST_F(PlayerMotion, DescentEnteredDuringTheCrashRampIsAddedAtItsEnd) {
    StartAndCruise(2);
    player->EnterDown();
    EXPECT_NEAR(Speed(), Tuning().speedStart + Tuning().speedUp, kMotionEps);
    player->ExitDown();
    EXPECT_NEAR(Speed(), Tuning().speedStart, kMotionEps);

    player->StartCrash(1);
    // By 1.3 s the slide is over and the ramp of 1.5 s has begun. The further 1.6 s below is
    // longer than the whole ramp, so it is certain to have ended.
    Seconds(1.3f);
    ASSERT_TRUE(player->isCrashAdd);
    const float before = Speed();
    player->EnterDown();
    EXPECT_FLOAT_EQ(Speed(), before) << "no bonus while the ramp runs";
    EXPECT_TRUE(player->isInDownRoad);
    Seconds(1.6f);
    EXPECT_NEAR(Speed(), Tuning().speedStart + Tuning().speedUp, kMotionEps) << "the ramp's end adds it";
    player->ExitDown();
    EXPECT_NEAR(Speed(), Tuning().speedStart, kMotionEps);
}

// The speed lost while climbing is summed in reduceSum and given back by ExitUp. The tolerance of
// 0.05 allows for a frame more or less of loss over the second.
TEST_F(PlayerMotion, ClimbLosesSpeedAndReturnsItButNotThePartBeforeASprint) {
    StartAndCruise(2);
    player->EnterUp();
    Seconds(1.0f);
    EXPECT_NEAR(Speed(), Tuning().speedStart - Tuning().acceleration * 1.0f, 0.05f);
    EXPECT_NEAR(player->reduceSum, Tuning().speedStart - Speed(), kMotionEps);
    player->ExitUp();
    EXPECT_NEAR(Speed(), Tuning().speedStart, kMotionEps);

    player->EnterUp();
    Seconds(0.5f);
    player->perfectNum = 5;
    player->StartRun();  // absolute speed: the loss so far is forgotten
    EXPECT_FLOAT_EQ(player->reduceSum, 0.0f);
    // Half a second of loss builds up after the sprint starts, and ExitUp returns just that. If
    // the earlier half second were still in the sum, the speed would end above speedMax.
    Seconds(0.5f);
    player->ExitUp();
    EXPECT_NEAR(Speed(), Tuning().speedMax, kMotionEps);
}

TEST_F(PlayerMotion, JumpRunsAtTenForASecondAndRestoresItsSpeed) {
    UseStandInRunner();
    ASSERT_TRUE(player->playerObj);
    EXPECT_EQ(player->playerObj->name(), "Model");
    EXPECT_EQ(player->leftToe->name(), "Bip001 L Toe0");
    StartAndCruise(2);
    // A flat curve at 1 makes the expected height exactly 1.0 at whatever moment it is read.
    gm->jumpCure = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 1.0f);
    player->StartJump();
    EXPECT_TRUE(player->isJump);
    EXPECT_FLOAT_EQ(Speed(), 10.0f);
    player->StartJump();  // a second request does nothing
    // One routine proves that the second request did not start another jump beside the first.
    EXPECT_EQ(player->RunningRoutineCount(), 1);
    Seconds(0.3f);
    EXPECT_FALSE(player->isJumpAnim);
    EXPECT_FLOAT_EQ(player->playerObj->transform().localPosition.y, 1.0f) << "lifted along jumpCure";
    Seconds(0.2f);
    EXPECT_TRUE(player->isJumpAnim);
    // The jump saves the speed it began with and puts it back at the end, so the corner's step,
    // made in between, leaves no trace in the final speed.
    player->EndCorner();  // a speed step during the jump is lost
    Seconds(0.6f);
    EXPECT_FALSE(player->isJump);
    EXPECT_FALSE(player->isJumpAnim);
    EXPECT_FLOAT_EQ(Speed(), Tuning().speedStart);
    EXPECT_EQ(player->playerObj->transform().localPosition, glm::vec3(0.0f));
}

// Stopping the routine also skips the code at its end, which is what would clear isJump. Code that
// reads isJump after a crash has to expect it to be still set.
TEST_F(PlayerMotion, CrashStopsAJumpWhereItIs) {
    StartAndCruise(2);
    player->StartJump();
    Seconds(0.5f);
    player->StartCrash(0);
    EXPECT_EQ(player->RunningRoutineCount(), 0);
    EXPECT_TRUE(player->isJump) << "the jump's closing steps do not run";
}

// The track has one wall, so passing it is already the finish. The speed holds at 12 for at least
// 0.9 s, is falling by 1.4 s and has reached 6 by 1.9 s.
TEST_F(PlayerMotion, LastWallSlowsDownToSix) {
    AddWall(1, 30.0f);
    StartAndCruise(2);
    EXPECT_FALSE(player->IsPassedAllDoor());
    PassWalls(1);
    EXPECT_TRUE(player->IsPassedAllDoor());
    EXPECT_TRUE(player->isEndState);
    EXPECT_TRUE(player->isGetCoin);
    EXPECT_FLOAT_EQ(Speed(), 12.0f);
    Seconds(0.9f);
    EXPECT_FLOAT_EQ(Speed(), 12.0f);
    Seconds(0.5f);
    EXPECT_LT(Speed(), 12.0f);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(Speed(), 6.0f);
    EXPECT_TRUE(GameCamera::Instance->cameraBehaviour->isEnd);
}

// ReStart is called in the middle of a crash, so delayed calls and routines from that crash must
// not survive into the menu and move the runner later.
TEST_F(PlayerMotion, RestartGoesBackToTheMenuPose) {
    StartAndCruise(2);
    player->StartCrash(1);
    player->ReStart();
    EXPECT_FALSE(player->IsInvoking());
    EXPECT_EQ(player->RunningRoutineCount(), 0);
    EXPECT_FALSE(player->follower->enabled());
    EXPECT_EQ(player->transform().position(), glm::vec3(0.0f));
    EXPECT_TRUE(player->animatorController->isIdle);
    EXPECT_EQ(player->perfectNum, 0);
}

TEST_F(PlayerMotion, BlobShadowShowsBelowTheHighTier) {
    for (Quality q : {Quality::Worst, Quality::Low, Quality::Medium, Quality::High}) {
        SCOPED_TRACE(QualityName(q));
        QualityManager::Force(q);
        // The shadow is first put into the opposite of the state expected for the tier, so
        // ShowShadowInLow has to change it each time and the check cannot pass by chance.
        player->shadowObj->SetActive(q == Quality::High);
        player->ShowShadowInLow();
        EXPECT_EQ(player->shadowObj->activeSelf(), q != Quality::High);
    }
}

}  // namespace
