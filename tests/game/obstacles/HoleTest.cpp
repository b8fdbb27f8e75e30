// Holes over the bridges' walkways: the passage between the markers, the fall test with the two toe
// rays on the real bridge templates, the grace times, the up hole's jump, the phone pulses and the
// slide sound, the shader feed, the sprint, the rag-doll runner and the reset for a retry.
#include "game/obstacles/Hole.h"

#include <gtest/gtest.h>

#include <string>

#include "content/track/SilhouetteBox.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/data/HelpUtil.h"
#include "game/obstacles/HoleFx.h"
#include "tests/game/obstacles/ObstacleRig.h"

namespace {

using content::BridgeTemplates;
using engine::GameObject;

// The tests share one walk: Bridge sets up the hole and puts the runner at z 1, Pose moves a toe,
// and the stepping helpers advance z a frame at a time while the hole judges. z is the fixture's
// own record of the depth, so a test that moves the runner back must set both z and the runner.
class HoleTest : public obstacletest::ObstacleRig {
protected:
    // A fresh bridge at the origin; the previous one is gone.
    Hole* Bridge(std::string_view name) {
        // The frame between Destroy and the new spawn keeps two bridges at the same origin from
        // running a frame together.
        if (bridge != nullptr) {
            scene->Destroy(bridge);
            Tick();
        }
        // Height and the run helpers read spec without a null check, so the name has to be one
        // that BridgeTemplates knows.
        spec = BridgeTemplates::Find(name);
        bridge = Spawn("Part/" + std::string(name));
        hole = bridge->GetComponentInChildren<Hole>(true);
        z = 1.0f;
        PlaceRunner({0, 0, z}, 0.0f);
        return hole;
    }

    // Walkway height of the current bridge under depth z.
    float Height(float at) const {
        // The height stays 0 on the first deck, climbs evenly between the decks and stays at the
        // full rise on the last. With a rise of 2, halfway between the decks gives 1; a negative
        // rise slopes down the same way.
        const float z0 = BridgeTemplates::kDeckLength;
        const float z1 = spec->length - BridgeTemplates::kDeckLength;
        return spec->rise * std::clamp((at - z0) / (z1 - z0), 0.0f, 1.0f);
    }

    // The left toe where the pose at ratio r puts it (off the walkway for r < 0: far out).
    void Pose(float r) {
        // Only the left toe moves; the right one stays where the rig put it. A ratio of 0 is still
        // a real pose, so the off-walkway signal has to be below zero.
        const float x = r < 0.0f ? -1.8f : -content::SilhouetteBox::ToeReach(r);
        toe->transform().localPosition = {x, 0.05f, 0.0f};
    }

    // One frame of running on: the runner moves, then the frame runs.
    void Step(float speed) {
        // The new place is set before the tick, so the hole judges this frame's position and not
        // the last one. At speed 5 a frame of 0.025 s covers 0.125.
        z += speed * kDt;
        PlaceRunner({0, Height(z), z}, speed);
        Tick();
    }
    // Needs a speed above zero, or the loop does not end. It can overshoot the target by up to one
    // step, and runs no frame if z is already there.
    void RunTo(float target, float speed) {
        while (z < target) {
            Step(speed);
        }
    }
    // Stops one unit short of the bridge's far end, so the runner still has the bridge beneath it
    // on the last frames.
    void RunPast(float speed = 5.0f) { RunTo(spec->length - 1.0f, speed); }
    // The bridge's length bounds the search, so a hole that does not start fails the assertion
    // instead of looping on. That assertion leaves only this helper; the calling test goes on.
    void StepUntilStarted(float speed = 5.0f) {
        while (!hole->isStart && z < spec->length) {
            Step(speed);
        }
        ASSERT_TRUE(hole->isStart);
    }

    // Back on its feet after a fall, as a retry leaves the runner.
    void StandUp() {
        // Clears the runner and the manager, but not the hole's own flags: a test that keeps the
        // same hole also calls ResetHole, the others spawn a fresh bridge. isStopCheck is not
        // touched here either.
        runner->animatorController->RagdollReset();
        runner->StopAllRoutines();
        runner->isJump = runner->isJumpAnim = runner->isGetCoin = runner->isRun = false;
        gm->isInHole = false;
        gm->holeNum = -1;
    }

    const BridgeTemplates::Spec* spec = nullptr;
    GameObject* bridge = nullptr;
    Hole* hole = nullptr;
    float z = 0.0f;
};

// This first spawn only serves to read the hole's limits. The poses then cover both ends and the
// middle of the range, one just past the upper limit and the widest of all.
TEST_F(HoleTest, PosesInsideTheAdmittedRangeKeepTheirFeetOnEveryWalkway) {
    for (const BridgeTemplates::Spec& s : BridgeTemplates::Specs()) {
        Bridge(s.name);
        const float lo = hole->ratioMin;
        const float hi = hole->ratioMax;
        for (const float r : {lo, 0.5f * (lo + hi), hi, hi + 0.02f, 1.0f}) {
            // An upper limit of 0.99 would make the fourth pose 1.01, which is skipped; the last
            // entry still tries 1.0.
            if (r > 1.0f) {
                continue;  // no pose is wider than the widest
            }
            SCOPED_TRACE(std::string(s.name) + " r=" + std::to_string(r));
            // Each pose gets its own bridge, since a failed or finished passage would leave its
            // flags set for the next one.
            Bridge(s.name);
            StandUp();
            Pose(r);
            RunPast();
            EXPECT_EQ(hole->isFail, r > hi);
            EXPECT_EQ(runner->animatorController->IsRagdoll(), r > hi);
            if (r > hi) {
                EXPECT_EQ(gm->hole.Get(), hole) << "the fall is reported with its hole";
                EXPECT_FALSE(gm->isInHole);
            }
        }
    }
}

TEST_F(HoleTest, FeetOffTheWalkwayFailOnlyAfterTheGraceTimeInARow) {
    struct Case {
        const char* bridge;
        int offFrames;  // of 0.025 s each
        bool fails;
    };
    const Case cases[] = {
        {"Bridge_Flat01", 6, false},  // 0.15 s within 0.2 s
        {"Bridge_Flat01", 10, true},  // 0.25 s
        {"Bridge_Up01", 6, true},     // the up hole allows 0.1 s
        {"Bridge_Up01", 3, false},    // 0.075 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bridge) + " off " + std::to_string(c.offFrames));
        Bridge(c.bridge);
        StandUp();
        Pose(0.5f * (hole->ratioMin + hole->ratioMax));
        // The feet stay on the walkway until the passage starts, so the off frames counted below
        // begin from zero.
        StepUntilStarted();
        Pose(-1.0f);
        for (int i = 0; i < c.offFrames; ++i) {
            Step(5.0f);
        }
        EXPECT_EQ(hole->isFail, c.fails);
        Pose(hole->ratioMax);
        Step(5.0f);
        // The second slip is as long as the first. On the flat bridge 6 + 6 frames make 0.3 s,
        // over the 0.2 s allowed, so a count that was summed and not cleared would fail here.
        if (!c.fails) {
            EXPECT_EQ(hole->fTime, 0.0f) << "walkway found again clears the count";
            Pose(-1.0f);
            for (int i = 0; i < c.offFrames; ++i) {
                Step(5.0f);
            }
            EXPECT_FALSE(hole->isFail) << "two short slips are not one long one";
        }
    }
}

TEST_F(HoleTest, NoFallIsJudgedWhileTheJumpIsAirborne) {
    Bridge("Bridge_Flat01");
    Pose(-1.0f);
    runner->isJumpAnim = true;
    StepUntilStarted();
    // 20 frames are 0.5 s, well over the flat hole's 0.2 s, so only the jump flag can be holding
    // the fall back. It is set again before each step in case a frame clears it.
    for (int i = 0; i < 20; ++i) {
        runner->isJumpAnim = true;
        Step(5.0f);
    }
    EXPECT_FALSE(hole->isFail);
    EXPECT_EQ(hole->fTime, 0.0f);
    runner->isJumpAnim = false;
    // The count starts from zero once the jump is over, and 10 frames give 0.25 s, enough to fall.
    for (int i = 0; i < 10; ++i) {
        Step(5.0f);
    }
    EXPECT_TRUE(hole->isFail);
}

TEST_F(HoleTest, ThePassageRunsFromTheStartMarkerToTheEndMarker) {
    for (const char* name : {"Bridge_Flat02", "Bridge_Up02", "Bridge_Down01"}) {
        SCOPED_TRACE(name);
        Bridge(name);
        StandUp();
        Pose(hole->ratioMin);
        // A downward bridge counts with the flat ones: no jump and no coin flag.
        const bool up = spec->rise > 0.0f;
        RunTo(BridgeTemplates::kDeckLength - 0.1f, 5.0f);
        EXPECT_FALSE(hole->isStart);
        EXPECT_FALSE(gm->isInHole);
        EXPECT_TRUE(shadow->activeSelf());
        StepUntilStarted();
        EXPECT_TRUE(gm->isInHole);
        EXPECT_EQ(gm->holeNum, CsvUtils::GetElementByName(name)->id);
        EXPECT_EQ(hole->holeNum, gm->holeNum);
        EXPECT_FALSE(shadow->activeSelf());
        EXPECT_EQ(runner->isGetCoin, up);
        EXPECT_EQ(runner->isJump, up) << "an up hole makes the runner jump";
        RunPast();
        EXPECT_TRUE(hole->isEnd);
        EXPECT_FALSE(hole->isFail);
        EXPECT_FALSE(gm->isInHole);
        EXPECT_FALSE(runner->isGetCoin);
        EXPECT_TRUE(shadow->activeSelf()) << "Medium quality shows the blob shadow again";
    }
}

TEST_F(HoleTest, APassageStillShortOfTheEndFourSecondsAfterTheStartEndsAnyway) {
    Bridge("Bridge_Flat01");
    Pose(hole->ratioMax);
    StepUntilStarted();
    Step(5.0f);
    PlaceRunner({0, 0, z}, 0.0f);  // stopped on the walkway
    // Plain ticks leave the runner where it stands, so only time can end the passage. The two
    // waits come to about 3.8 s and 4.2 s after the start; the 0.2 s margins absorb a frame lost
    // when the division is cut to a whole number.
    Tick(static_cast<int>(3.8f / kDt));
    EXPECT_FALSE(hole->isEnd);
    EXPECT_TRUE(gm->isInHole);
    Tick(static_cast<int>(0.4f / kDt));
    EXPECT_TRUE(hole->isEnd);
    EXPECT_FALSE(gm->isInHole);
    EXPECT_FALSE(hole->isFail);
}

TEST_F(HoleTest, NoPassageInTheSprintWhileChecksAreStoppedOrForARagdoll) {
    enum class Why { Sprint, StopCheck, Ragdoll };
    for (const Why why : {Why::Sprint, Why::StopCheck, Why::Ragdoll}) {
        SCOPED_TRACE(static_cast<int>(why));
        Bridge("Bridge_Flat01");
        // Undoes the sprint or ragdoll of the previous round, so each reason is tested alone.
        // isStopCheck is put back by hand at the end of the loop.
        StandUp();
        Pose(-1.0f);  // feet off the walkway all along: a judged passage would fail
        runner->isRun = why == Why::Sprint;
        gm->isStopCheck = why == Why::StopCheck;
        runner->animatorController->isRagdoll = why == Why::Ragdoll;
        RunPast();
        EXPECT_FALSE(hole->isStart);
        EXPECT_FALSE(hole->isFail);
        EXPECT_FALSE(gm->isInHole);
        gm->isStopCheck = false;
    }
}

TEST_F(HoleTest, AFallenRunnerClearsThePassageAndAResetHoleLetsTheRetryPassAgain) {
    Bridge("Bridge_Flat01");
    Pose(-1.0f);
    StepUntilStarted();
    // At speed 5 the grace time of 0.2 s is used up within about one unit, so the fall comes long
    // before this depth.
    RunTo(10.0f, 5.0f);
    ASSERT_TRUE(hole->isFail);
    ASSERT_TRUE(runner->animatorController->IsRagdoll());
    // The fall and the clearing of the passage may lie a frame apart: the hole needs a frame in
    // which it finds the runner already a ragdoll.
    Tick();
    EXPECT_FALSE(hole->isStart) << "a ragdoll runner clears the passage";

    // The retry puts the runner back before the hole and resets it.
    StandUp();
    hole->ResetHole();
    EXPECT_FALSE(hole->isFail);
    // Bridge is not called for the retry, as the same hole must serve twice, so the start position
    // is restored here.
    z = 1.0f;
    PlaceRunner({0, 0, z}, 0.0f);
    Pose(hole->ratioMax);
    RunPast();
    EXPECT_TRUE(hole->isEnd);
    EXPECT_FALSE(hole->isFail);
}

TEST_F(HoleTest, PulsesCoverTheCrossingBetweenTheMarkersOfTheRealBridges) {
    struct Case {
        const char* bridge;  // markers 12 (Flat01, Up01) or 16 (Flat02) apart
        float speed;
        int steps;
    };
    // Steps are ten per second of crossing: 12 / 5 = 2.4 s gives 24, 12 / 7 = 1.71 s gives 17, and
    // 16 / 8 = 2 s gives 20.
    for (const Case c : {Case{"Bridge_Flat01", 5.0f, 24}, Case{"Bridge_Flat01", 6.0f, 20},
                         Case{"Bridge_Up01", 7.0f, 17}, Case{"Bridge_Flat02", 8.0f, 20}}) {
        SCOPED_TRACE(c.bridge);
        Bridge(c.bridge);
        // Set after Bridge, which places the runner at speed 0.
        runner->follower->followSpeed = c.speed;
        EXPECT_EQ(hole->ShakeSteps(), c.steps) << c.speed;
    }
}

// A bridge of our own whose hole wall has a renderer and whose markers stand 10 apart.
class HoleRigTest : public HoleTest {
protected:
    void SetUp() override {
        HoleTest::SetUp();
        // Registered after the base set-up, so that Bridge spawns this one under the known name.
        // spec still comes from the template table, so lengths and heights in the helpers are
        // those of the real bridge.
        engine::Resources::Register("Part/Bridge_Flat01", [this](GameObject& root) {
            GameObject* walkway = root.CreateChild("Walkway");
            walkway->SetLayer(HelpUtil::bridgeLayer);
            // The box is 0.3 high and centred at -0.15, so its top lies at height 0; it reaches
            // from z 0 to 20 and 0.5 to either side.
            walkway->transform().localPosition = {0, -0.15f, 10};
            walkway->AddComponent<engine::BoxCollider>()->size = {1.0f, 0.3f, 20.0f};
            GameObject* wall = root.CreateChild("HoleWall");
            wall->transform().localPosition = {0, 0, 10};
            wall->AddComponent<engine::MeshRenderer>(nullptr, shared);
            Hole* h = wall->AddComponent<Hole>();
            h->render = wall->GetComponent<engine::MeshRenderer>();
            h->start = root.CreateChild("HoleStart");
            h->start->transform().localPosition = {0, 0, 4};
            h->end = root.CreateChild("HoleEnd");
            h->end->transform().localPosition = {0, 0, 14};
        });
    }
    // Kept by the fixture so that a test can check that feeding the hole's own material leaves
    // this one alone.
    std::shared_ptr<engine::Material> shared = engine::Material::Create();
};

TEST_F(HoleRigTest, TheCrossingShakesThePhoneOncePerTenthOfASecondAndPlaysTheSlide) {
    Bridge("Bridge_Flat01");
    Pose(0.0f);
    // Drops the calls recorded so far, so the pulses counted below belong to this crossing alone.
    host.Clear();
    StepUntilStarted();  // markers 10 apart at speed 5: 2 s, 20 steps
    EXPECT_TRUE(audio->isPlaying(SoundIds::Game_slide));
    // About 1.9 s, just inside the 2 s crossing, so the slide must still sound; the further second
    // goes past its end.
    for (int i = 0; i < static_cast<int>(1.9f / kDt); ++i) {
        Step(5.0f);
    }
    EXPECT_TRUE(audio->isPlaying(SoundIds::Game_slide));
    for (int i = 0; i < static_cast<int>(1.0f / kDt); ++i) {
        Step(5.0f);
    }
    EXPECT_FALSE(audio->isPlaying(SoundIds::Game_slide));
    EXPECT_EQ(host.CallCount("internalVibrateSmall"), 20);
    EXPECT_EQ(hole->ShakeSteps(), 20);

    struct Speed {
        float speed;
        int steps;
    };
    // 10 / 3 = 3.33 s gives 33 steps. Zero and negative speeds must give none, not a division by
    // zero or a negative count.
    for (const Speed s :
         {Speed{4.0f, 25}, Speed{2.5f, 40}, Speed{3.0f, 33}, Speed{0.0f, 0}, Speed{-5.0f, 0}}) {
        runner->follower->followSpeed = s.speed;
        EXPECT_EQ(hole->ShakeSteps(), s.steps) << s.speed;
    }
    // Standing still the crossing takes no time: no pulse, and the slide stops at once.
    host.Clear();
    // The loop above left the follower's speed at -5, which also yields zero steps.
    hole->StartAnim();
    Tick(2);
    EXPECT_EQ(host.CallCount("internalVibrateSmall"), 0);
    EXPECT_FALSE(audio->isPlaying(SoundIds::Game_slide));
}

TEST_F(HoleRigTest, TheHoleWallsOwnMaterialFollowsTheRunner) {
    Bridge("Bridge_Flat01");
    ASSERT_NE(hole->mat, nullptr);
    EXPECT_NE(hole->mat, shared) << "its own instance";
    EXPECT_EQ(hole->render->material(), hole->mat);
    // No frame has run since the spawn, so the inputs are still zero; after a step their w of 1
    // marks them as filled.
    EXPECT_EQ(hole->mat->GetVector("_PlayerPos"), glm::vec4(0.0f));
    EXPECT_EQ(hole->mat->GetVector("_SightPos").w, 0.0f);
    Step(5.0f);
    EXPECT_EQ(hole->mat->GetVector("_PlayerPos"), glm::vec4(runner->transform().position(), 1.0f));
    EXPECT_EQ(shared->GetVector("_PlayerPos"), glm::vec4(0.0f));
    // The sight fade's inputs too: the runner's feet (no model here) and its pose box.
    EXPECT_EQ(hole->mat->GetVector("_SightPos"), glm::vec4(runner->transform().position(), 1.0f));
    const AnimatorController* pose = runner->animatorController.Get();
    EXPECT_EQ(glm::vec2(hole->mat->GetVector("_SightBox")),
              pose != nullptr ? glm::vec2(pose->boxScale) : glm::vec2(1.0f, 2.0f));
}

TEST_F(HoleRigTest, HoleFxPopsOnceGrowsAndHidesAgain) {
    Bridge("Bridge_Flat01");
    GameObject* fxObj = bridge->CreateChild("HoleFx");
    auto material = engine::Material::Create();
    material->SetFloat("_Alpha", 0.6f);
    fxObj->AddComponent<engine::MeshRenderer>(nullptr, material);
    HoleFx* fx = fxObj->AddComponent<HoleFx>();
    fx->Init(hole);
    EXPECT_EQ(fx->hole.Get(), hole);
    EXPECT_FLOAT_EQ(fx->alphaNum, 0.6f);
    fxObj->SetActive(false);
    // Init has already remembered 0.6, so Show must bring the alpha back from there and not from
    // what the material holds now.
    fx->m_renderer->material()->SetFloat("_Alpha", 0.0f);  // faded by the template's own animation

    fx->Show();
    EXPECT_TRUE(fxObj->activeSelf());
    EXPECT_FLOAT_EQ(fx->m_renderer->material()->GetFloat("_Alpha"), 0.6f);
    EXPECT_EQ(fxObj->transform().localScale, glm::vec3(1.0f));
    Tick(2);
    const float mid = fxObj->transform().localScale.x;
    EXPECT_GT(mid, 1.0f);
    EXPECT_LT(mid, 1.5f);
    // A restart would put the scale back to 1, below the value just read.
    fx->Show();  // already showing: no restart
    EXPECT_GE(fxObj->transform().localScale.x, mid);
    // About 0.25 s after the first Show the growth is complete but the effect still shows; it must
    // be hidden within the following second.
    Tick(static_cast<int>(0.2f / kDt));
    EXPECT_EQ(fxObj->transform().localScale, glm::vec3(1.5f));
    EXPECT_TRUE(fxObj->activeSelf());
    Tick(static_cast<int>(1.0f / kDt));
    EXPECT_FALSE(fxObj->activeSelf());
}

}  // namespace
