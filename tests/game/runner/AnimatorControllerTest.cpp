// The runner's animation control: its first frame, drags into the pose ratio and the box, the blend
// parameters, random variants, the menu idle, drag sensitivity and the layer commands.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "content/actors/RoleAnimations.h"
#include "game/data/Box.h"
#include "tests/game/runner/PoseRig.h"

namespace {

using posetest::kDt;
using posetest::PoseRig;

// Every ordered comparison with NaN is false, so a check that only rejects values beyond a limit
// would let it through; it needs rows of its own.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// PoseRig supplies the controller, the runner and the model parts. The tests set the controller's
// fields and the player's flags directly, call one method or let frames pass with Tick, and then
// read the outcome from the animator through Param and Heading, or from the scale of the box.
class AnimatorControllerTest : public PoseRig {
protected:
    void StartRun(int level = 1) {
        // The level has to be stored before StartMove, which reads it from the saved data.
        LocalDataManager::SetLocalData(LocalDataType::Level, level);
        controller->StartMove();
        player->isStartMove = false;  // the tests play the runner's flags themselves
    }
    static void ExpectNear(const glm::vec3& got, const glm::vec3& want) {
        EXPECT_NEAR(got.x, want.x, 1e-5f);
        EXPECT_NEAR(got.y, want.y, 1e-5f);
        EXPECT_NEAR(got.z, want.z, 1e-5f);
    }
    // The expected box size for a table row. Width and height come from the row, while the depth
    // is the constant 0.5 the box has from its first frame. The id must be that of an existing
    // row; the tests use 1 to 11.
    glm::vec3 RowScale(int id) const {
        const Box* row = CsvUtils::GetBox(id);
        return {row->width, row->height, 0.5f};
    }
};

TEST_F(AnimatorControllerTest, FirstFrameReadsTheModel) {
    EXPECT_EQ(controller->box.Get(), box);
    EXPECT_EQ(controller->line.Get(), line);
    EXPECT_FALSE(line->activeSelf());
    EXPECT_EQ(controller->boxScale, glm::vec3(1.1f, 1.5f, 0.5f));
    EXPECT_EQ(controller->player.Get(), player);
    EXPECT_EQ(controller->animator.Get(), animator);
    EXPECT_EQ(Heading(0), MyAnimName::UIIdle0);
    EXPECT_TRUE(controller->isIdle);
    // The idle timer starts at 4.5 and not at 0, so the first menu variant comes after about half
    // a second instead of five.
    EXPECT_FLOAT_EQ(controller->fTime, 4.5f + kDt);  // the first LateUpdate ran in the same frame
    // This is the sensitivity that SetSpeedByDpi gives for a density of 362 dpi.
    EXPECT_FLOAT_EQ(controller->speed, 0.2f);
    EXPECT_FALSE(controller->isChangeAnimator);  // the first draw is done
    EXPECT_FLOAT_EQ(controller->ratio, 0.5f);
    // The loop below indexes this array for each bone, so a wrong size has to end the test first.
    ASSERT_EQ(controller->rigidboys.size(), posetest::kBones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        SCOPED_TRACE(bones[i]->name());
        EXPECT_EQ(controller->rigidboys[i].Get(), Body(i)) << "depth-first order";
        EXPECT_EQ(controller->pos[i], posetest::kBones[i].local);
        EXPECT_FALSE(ColliderOf(i)->enabled());
        EXPECT_TRUE(Body(i)->isKinematic);
    }
    // A fixed index checked by name, so that a change in the order of the bones is noticed even if
    // the rig's table changes with it.
    EXPECT_EQ(controller->rigidboys[8]->gameObject().name(), "Bip001 L Forearm");
}

TEST_F(AnimatorControllerTest, StartMoveSetsTheRunPose) {
    // The line and the ratio are moved away from their starting values so that the resets made by
    // StartMove can be seen.
    line->transform().localPosition = {1, 2, 3};
    controller->ratio = 0.9f;
    StartRun(4);
    EXPECT_EQ(line->transform().localPosition, glm::vec3(0.0f));
    EXPECT_EQ(controller->level, 4);
    EXPECT_FALSE(controller->isIdle);
    EXPECT_FLOAT_EQ(controller->ratio, 0.5f);
    EXPECT_FLOAT_EQ(Param("Blend"), 0.5f);
    // A ratio of 0.5 is the top of the second quarter: (0.5 - 0.25) * 4 = 1.
    EXPECT_FLOAT_EQ(Param("Blend3"), 1.0f);
    EXPECT_FLOAT_EQ(animator->speed, 0.8f);
    EXPECT_EQ(Heading(0), MyAnimName::Trans);
    // Rows are a tenth of the ratio apart, with row 1 at 0, so 0.5 lands on row 5 + 1 = 6.
    ExpectNear(box->transform().localScale, RowScale(6));

    // No stored level reads as level 1.
    store.DeleteAll();
    // Called directly, because StartRun would store a level again.
    controller->StartMove();
    EXPECT_EQ(controller->level, 1);
}

TEST_F(AnimatorControllerTest, DragRules) {
    // On the 720-pixel design frame at speed 0.2: ratio change = dir.x * 0.2 / 60 = dir.x / 300.
    enum Flag { None, Crash, Starting, Airborne };
    struct Case {
        const char* what;
        glm::vec2 dir;
        Flag flag;
        float ratio;       // after the drag, from 0.5
        bool animated;     // "Blend" follows
        bool handCleared;  // handTime restarts
    };
    // A drag is horizontal when twice its x exceeds its y in size. {10, 20} gives 20 against 20
    // and is refused; {10.5, 20} gives 21 and adds 10.5 / 300 = 0.035. Overshoot is held to the
    // range: 500 / 300 would carry the ratio to about 2.17, and it stops at 1.
    const Case cases[] = {
        {"right", {60, 0}, None, 0.7f, true, true},
        {"left, a little up", {-60, 20}, None, 0.3f, true, true},
        {"twice x equals y: not horizontal", {10, 20}, None, 0.5f, false, true},
        {"twice x equals -y: not horizontal", {-10, -20}, None, 0.5f, false, true},
        {"mostly vertical", {5, 40}, None, 0.5f, false, true},
        {"just horizontal", {10.5f, 20}, None, 0.535f, true, true},
        {"past the right end", {500, 0}, None, 1.0f, true, true},
        {"past the left end", {-500, 0}, None, 0.0f, true, true},
        {"during a crash", {60, 0}, Crash, 0.7f, false, false},
        {"in the start ramp", {-60, 0}, Starting, 0.3f, false, false},
        {"airborne", {60, 0}, Airborne, 0.7f, false, false},
        {"not a number", {kNaN, 0}, None, 0.5f, false, false},
        {"infinite", {kInf, 0}, None, 0.5f, false, false},
    };
    StartRun(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        controller->ratio = 0.5f;
        // Puts "Blend" back to 0.5, so a drag that must not animate can be recognised by the
        // parameter staying there.
        controller->PlayBlend(0.5f);
        // Each flag is assigned from a comparison, so one that an earlier row raised is lowered
        // again.
        player->isCrash = c.flag == Crash;
        player->isStartMove = c.flag == Starting;
        player->isJumpAnim = c.flag == Airborne;
        Tick();
        // Set after the Tick, because frames add their time to handTime and would move it off 3.
        controller->handTime = 3.0f;
        controller->OnDrag(c.dir);
        EXPECT_NEAR(controller->ratio, c.ratio, 1e-5f);
        const float boxW = controller->curveX.Evaluate(c.ratio);
        EXPECT_NEAR(box->transform().localScale.x, boxW, 1e-5f) << "the box follows every horizontal drag";
        EXPECT_NEAR(box->transform().localScale.y, controller->curveY.Evaluate(c.ratio), 1e-5f);
        // During a crash, the start ramp or a jump the ratio and the box still move, but the
        // animator keeps its old pose.
        EXPECT_NEAR(Param("Blend"), c.animated ? c.ratio : 0.5f, 1e-5f);
        // A vertical drag restarts the timer too, although it changes no pose. Drags in a blocked
        // state and drags that are not finite leave it running.
        EXPECT_FLOAT_EQ(controller->handTime, c.handCleared ? 0.0f : 3.0f);
    }
}

TEST_F(AnimatorControllerTest, RatioAccumulatesAcrossDrags) {
    StartRun(1);
    controller->OnDrag({60, 0});
    controller->OnDrag({60, 0});
    EXPECT_NEAR(controller->ratio, 0.9f, 1e-5f);
    // During a crash the sub-blends keep their values until the next PlayBlend.
    player->isCrash = true;
    const float blend5 = Param("Blend5");
    // Back to 0.4, inside a quarter rather than on its edge, where rounding would pick the neighbour.
    controller->OnDrag({-150, 0});
    EXPECT_NEAR(controller->ratio, 0.4f, 1e-5f);
    // The ratio has changed but the sub-blend has not, so the two disagree on purpose until the
    // crash is over.
    EXPECT_FLOAT_EQ(Param("Blend5"), blend5);
    EXPECT_NEAR(Param("Blend"), 0.9f, 1e-5f);
    player->isCrash = false;
    // Hands the stored ratio to the animator at last: "Blend" goes from 0.9 to 0.4, and "Blend3"
    // becomes (0.4 - 0.25) * 4 = 0.6.
    controller->ResetAnim();
    EXPECT_NEAR(Param("Blend"), 0.4f, 1e-5f);
    EXPECT_NEAR(Param("Blend3"), 0.6f, 1e-4f);
}

TEST_F(AnimatorControllerTest, DragFollowsTheTravelNotTheFrameTime) {
    // 72 pixels, one piece per frame for 0.2 s: 72 * 0.2 / 60 = 0.24 at every frame time and on any
    // window (the density, not the width, relates pixels to the finger's travel).
    const std::pair<float, int> cases[] = {
        {1.0f / 30.0f, 720}, {1.0f / 60.0f, 720},  {1.0f / 120.0f, 720},
        {1.0f / 60.0f, 450}, {1.0f / 30.0f, 1080},
    };
    for (const auto& [dt, width] : cases) {
        SCOPED_TRACE(std::to_string(dt) + " s per frame, " + std::to_string(width) + " px wide");
        engine::Screen::SetSize(width, width * 16 / 9);
        // Brings the ratio back to 0.5 for each case; otherwise the drags of one case would add to
        // those of the one before.
        StartRun(1);
        // Gives 6, 12 or 24 frames, with 12, 6 or 3 pixels in each. Rounding matters because 0.2 /
        // dt can come out just under the whole number, and cutting it off would lose a frame.
        const int frames = static_cast<int>(std::lround(0.2f / dt));
        for (int i = 0; i < frames; ++i) {
            Tick(1, dt);
            controller->OnDrag({72.0f / static_cast<float>(frames), 0});
        }
        EXPECT_NEAR(controller->ratio, 0.74f, 1e-4f);
    }
}

TEST_F(AnimatorControllerTest, DragHidesTheHandFromLevelTwoOn) {
    for (const int level : {1, 2}) {
        SCOPED_TRACE(level);
        StartRun(level);
        hand->Show();
        controller->OnDrag({0, 30});  // even a vertical drag counts as the player's touch
        // On level 1 the hand stays up through the drag; from level 2 on the first touch hides it.
        EXPECT_EQ(hand->IsShown(), level == 1);
    }
}

TEST_F(AnimatorControllerTest, QuarterBlends) {
    struct Case {
        float r;
        std::array<float, 4> blends;  // Blend2..Blend5
    };
    // Each quarter of the ratio drives one parameter from 0 to 1 and sets the other three to 0.
    // For 0.6, in the third quarter, "Blend4" is (0.6 - 0.5) * 4 = 0.4. An edge belongs to the
    // quarter below it: at 0.25 "Blend2" is 1 and "Blend3" is still 0.
    const Case cases[] = {
        {0.0f, {0, 0, 0, 0}},    {0.1f, {0.4f, 0, 0, 0}}, {0.25f, {1, 0, 0, 0}},
        {0.3f, {0, 0.2f, 0, 0}}, {0.5f, {0, 1, 0, 0}},    {0.6f, {0, 0, 0.4f, 0}},
        {0.75f, {0, 0, 1, 0}},   {0.8f, {0, 0, 0, 0.2f}}, {1.0f, {0, 0, 0, 1}},
    };
    const char* names[] = {"Blend2", "Blend3", "Blend4", "Blend5"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        for (const char* n : names) {
            // 9 lies outside what a blend can be, so a parameter that was not written stands out.
            // Here all four must be overwritten, the zeros included.
            animator->SetFloat(n, 9.0f);
        }
        controller->GetNewBlendRatio(c.r);
        for (size_t j = 0; j < 4; ++j) {
            EXPECT_NEAR(Param(names[j]), c.blends[j], 1e-5f) << names[j];
        }
    }
    // Above 1 no quarter holds the ratio: nothing is set.
    for (const float r : {1.01f, 3.0f, kNaN}) {
        for (const char* n : names) {
            animator->SetFloat(n, 9.0f);
        }
        controller->GetNewBlendRatio(r);
        for (const char* n : names) {
            EXPECT_FLOAT_EQ(Param(n), 9.0f) << r << " " << n;
        }
    }
}

TEST_F(AnimatorControllerTest, BoxFollowsTheTableRows) {
    for (int k = 0; k <= 10; ++k) {
        SCOPED_TRACE(k);
        // The eleven steps from 0.0 to 1.0 meet table rows 1 to 11 exactly.
        controller->SetBox(static_cast<float>(k) * 0.1f);
        const glm::vec3 s = box->transform().localScale;
        const glm::vec3 want = RowScale(k + 1);
        EXPECT_NEAR(s.x, want.x, 1e-5f);
        EXPECT_NEAR(s.y, want.y, 1e-5f);
        EXPECT_FLOAT_EQ(s.z, 0.5f) << "depth keeps the first frame's value";
        EXPECT_EQ(controller->boxScale, s);
    }
    // Between rows the table is linear, and so is the box; outside it holds the end rows.
    controller->SetBox(0.35f);
    // 0.35 lies halfway between row 4 at 0.3 and row 5 at 0.4, so each side of the box is the mean
    // of those two rows.
    EXPECT_NEAR(box->transform().localScale.x, 0.95f, 1e-5f);
    EXPECT_NEAR(box->transform().localScale.y, 1.65f, 1e-5f);
    controller->SetBox(-1.0f);
    EXPECT_NEAR(box->transform().localScale.x, RowScale(1).x, 1e-5f);
    controller->SetBox(2.0f);
    EXPECT_NEAR(box->transform().localScale.y, RowScale(11).y, 1e-5f);
}

TEST_F(AnimatorControllerTest, VariantsAreDrawnAtMostOncePer20Seconds) {
    // Takes a copy of the eight group parameters, so that the state before and after a call can be
    // compared as a whole.
    auto groups = [&] {
        std::array<float, 8> v{};
        for (int i = 0; i < 8; ++i) {
            v[static_cast<size_t>(i)] = Param("Group" + std::to_string(i));
        }
        return v;
    };
    // A draw happens only while this flag is up. Raising it by hand avoids waiting for the timer.
    controller->isChangeAnimator = true;
    controller->SetRdAnim();
    EXPECT_FALSE(controller->isChangeAnimator);
    const auto first = groups();
    // The generator is seeded before the refused call and again afterwards. If that call had drawn
    // anything, the next number would differ from the first one after the seed.
    engine::Random::InitState(99);
    controller->SetRdAnim();  // within 20 s: no draw
    EXPECT_EQ(groups(), first);
    const int next = engine::Random::Range(0, 1000000);
    engine::Random::InitState(99);
    EXPECT_EQ(next, engine::Random::Range(0, 1000000)) << "a refused draw consumes no random numbers";

    // The draw above restarted the timer, so 160 * 0.125 is exactly 20. Eighths add up without
    // rounding, and the limit has to be passed, not just reached.
    Tick(160, 0.125f);  // exactly 20 s: not yet past
    EXPECT_FALSE(controller->isChangeAnimator);
    Tick(1, 0.125f);
    EXPECT_TRUE(controller->isChangeAnimator);
    EXPECT_GT(controller->blendTime, 20.0f);
    controller->SetRdAnim();
    EXPECT_FALSE(controller->isChangeAnimator);
    EXPECT_FLOAT_EQ(controller->blendTime, 0.0f);
}

TEST_F(AnimatorControllerTest, TheTwoIndicesOfAGroupDifferAndReplayWithTheSeed) {
    // With three variants the three indices map to distinct values, so equal values would mean equal
    // indices.
    controller->groupMax = {3, 3, 3, 3};
    std::set<std::pair<float, float>> seen;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        engine::Random::InitState(seed);
        // Without raising the flag again, each draw after the first would be refused for coming
        // within 20 seconds.
        controller->isChangeAnimator = true;
        controller->SetRdAnim();
        std::array<float, 8> v{};
        for (int i = 0; i < 8; ++i) {
            v[static_cast<size_t>(i)] = Param("Group" + std::to_string(i));
        }
        for (size_t g = 0; g < 4; ++g) {
            EXPECT_NE(v[2 * g], v[2 * g + 1]) << "seed " << seed << " group " << g;
            seen.insert({v[2 * g], v[2 * g + 1]});
        }
        // The same seed is played again and must give exactly the same eight values.
        engine::Random::InitState(seed);
        controller->isChangeAnimator = true;
        controller->SetRdAnim();
        for (int i = 0; i < 8; ++i) {
            ASSERT_EQ(Param("Group" + std::to_string(i)), v[static_cast<size_t>(i)]) << "seed " << seed;
        }
    }
    // Three variants for the first index times two left for the second make 6 pairs.
    EXPECT_EQ(seen.size(), 6u) << "every ordered pair of distinct variants occurs";
}

TEST_F(AnimatorControllerTest, RandomIndexRatio) {
    // Indices outside 0 to 3, negative ones included, give 1 as well.
    const std::pair<int, float> cases[] = {{0, 0.0f}, {1, 0.33f}, {2, 0.66f}, {3, 1.0f},
                                           {4, 1.0f}, {5, 1.0f},  {-1, 1.0f}, {6, 1.0f}};
    for (const auto& [rd, want] : cases) {
        EXPECT_FLOAT_EQ(AnimatorController::GetRandomIndexRatio(rd), want) << rd;
    }
}

TEST_F(AnimatorControllerTest, MenuIdleVariantEveryFiveSeconds) {
    // As on the first frame; 1/8 s frames are exact in binary: 4.625 ... 5.0 (not yet past 5), then
    // 5.125 fades.
    controller->fTime = 4.5f;
    std::set<std::string> variants;
    int frames = 0;
    for (int cycle = 0; cycle < 24; ++cycle) {
        const int before = frames;
        while (!animator->IsInTransition(0)) {
            Tick(1, 0.125f);
            // Limits the wait, so that an idle that never changes fails the test instead of
            // looping for ever.
            ASSERT_LT(++frames, before + 100) << "no idle variant";
        }
        if (cycle == 0) {
            // 4.5 + 5 * 0.125 = 5.125 is the first frame past five seconds.
            EXPECT_EQ(frames, 5) << "the first variant comes after half a second";
        } else {
            // The timer restarts at 0 with each fade, and 41 * 0.125 = 5.125; 40 frames would only
            // reach 5.0.
            EXPECT_EQ(frames - before, 41) << "then one every five seconds";
        }
        EXPECT_FLOAT_EQ(controller->fTime, 0.0f);
        const std::string_view next = animator->GetNextState(0).name;
        EXPECT_TRUE(next == MyAnimName::UIIdle1 || next == MyAnimName::UIIdle2) << next;
        variants.emplace(next);
        animator->Play(MyAnimName::UIIdle0);  // end the fade so the next one shows
    }
    EXPECT_EQ(variants.size(), 2u) << "both idle variants occur";

    StartRun(1);  // the run stops the idle
    animator->Play(MyAnimName::Trans);
    // 400 * 0.125 is 50 seconds, time for many idle variants if the run had not stopped them. The
    // hand timer, by contrast, counts on during the run.
    Tick(400, 0.125f);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_GT(controller->handTime, 49.0f);
}

TEST_F(AnimatorControllerTest, DragSensitivityFromScreenDensity) {
    // Between the limits the sensitivity is 72.4 / dpi: 362 gives 0.2 and 724 gives 0.1. It is
    // held to 0.05 to 0.25, so 72.4 dpi gives 0.25 instead of 1 and 5000 dpi stays at 0.05.
    const std::pair<float, float> cases[] = {
        {72.4f, 0.25f}, {289.6f, 0.25f}, {362.0f, 0.2f}, {724.0f, 0.1f}, {1448.0f, 0.05f}, {5000.0f, 0.05f},
    };
    for (const auto& [dpi, want] : cases) {
        engine::SystemInfo::Current().screenDpi = dpi;
        controller->SetSpeedByDpi();
        EXPECT_NEAR(controller->speed, want, 1e-6f) << dpi;
    }
    // An unknown density keeps the sensitivity there is.
    for (const float dpi : {0.0f, -100.0f, kNaN, kInf}) {
        // Set again for each density, to a value that is neither limit, so falling back to one of
        // them would be noticed.
        controller->speed = 0.1f;
        engine::SystemInfo::Current().screenDpi = dpi;
        controller->SetSpeedByDpi();
        EXPECT_FLOAT_EQ(controller->speed, 0.1f) << dpi;
    }
}

TEST_F(AnimatorControllerTest, LayerCommands) {
    controller->TurnOnUpLayer(0.3f);
    EXPECT_EQ(Heading(1), MyAnimName::BlendTree);
    controller->TurnOffUpLayer(0.3f);
    EXPECT_EQ(Heading(1), MyAnimName::Blank);
    // Lets the fades finish, so layer 1 rests in Blank and a refused TurnOnUpLayer leaves it
    // there.
    Tick(100);
    player->isEndState = true;  // after the last wall the pose layer stays off
    controller->TurnOnUpLayer(0.3f);
    EXPECT_EQ(Heading(1), MyAnimName::Blank);

    controller->RunStop();  // the first layer that holds it
    // The graph has a BlendTree state on both layers; RunStop names no layer, so the search ends
    // at layer 0 and layer 1 is untouched.
    EXPECT_EQ(Heading(0), MyAnimName::BlendTree);
    EXPECT_EQ(Heading(1), MyAnimName::Blank);
    controller->MainActorFade(MyAnimName::StopA, 0.2f);
    EXPECT_EQ(Heading(0), MyAnimName::StopA);
    controller->MainActorPlay(MyAnimName::Fall, AnimatorController::upLayer);
    EXPECT_EQ(animator->GetCurrentState(1).name, MyAnimName::Fall);
    // Play switches to the state at once, unlike the fades above, so no transition is under way.
    EXPECT_FALSE(animator->IsInTransition(1));
}

TEST_F(AnimatorControllerTest, HitPicksOneOfFourAndShowsTheHandAfterFiveIdleSeconds) {
    struct Case {
        int level;
        float handTime;
        bool shown;
    };
    // The hand needs level 2 or higher and more than five seconds without a drag: exactly 5.0 is
    // not enough, and on level 1 even 6 seconds do not bring it up.
    for (const Case c : {Case{1, 6.0f, false}, Case{2, 5.0f, false}, Case{2, 5.01f, true}}) {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.handTime);
        StartRun(c.level);
        hand->Hide();
        controller->handTime = c.handTime;
        controller->PlayHit();
        EXPECT_EQ(hand->IsShown(), c.shown);
    }
    std::set<std::string> hits;
    for (int i = 0; i < 60; ++i) {
        // Goes straight back to the run state, so that Heading reports the hit picked in this pass
        // and not what is left of the last one.
        animator->Play(MyAnimName::Trans);
        controller->PlayHit();
        hits.emplace(Heading(0));
    }
    EXPECT_EQ(hits, (std::set<std::string>{"beHit01", "beHit02", "beHit03", "beHit04"}));
}

TEST_F(AnimatorControllerTest, TheShippedGraphHoldsEveryNameUsed) {
    // The other tests look states and parameters up by text, which the compiler cannot check. Here
    // each name is looked up in the real graph, where a negative index means that it is not there.
    const auto graph = content::RoleAnimations::Graph();
    // The layer is part of the check: BlendTree has to exist on both, while Blank and Fall are
    // needed on layer 1.
    const std::pair<std::string_view, int> states[] = {
        {MyAnimName::UIIdle0, 0},
        {MyAnimName::UIIdle1, 0},
        {MyAnimName::UIIdle2, 0},
        {MyAnimName::Trans, 0},
        {MyAnimName::StopA, 0},
        {MyAnimName::StopC, 0},
        {MyAnimName::BlendTree, 0},
        {MyAnimName::RunBlendTree, 0},
        {MyAnimName::Jump, 0},
        {MyAnimName::Jump1, 0},
        {"beHit01", 0},
        {"beHit02", 0},
        {"beHit03", 0},
        {"beHit04", 0},
        {MyAnimName::BlendTree, 1},
        {MyAnimName::Blank, 1},
        {MyAnimName::Fall, 1},
    };
    for (const auto& [name, layer] : states) {
        EXPECT_GE(graph->FindState(layer, name), 0) << name << " on layer " << layer;
    }
    for (const char* p : {"Blend", "Blend2", "Blend3", "Blend4", "Blend5", "Group0", "Group1", "Group2",
                          "Group3", "Group4", "Group5", "Group6", "Group7"}) {
        EXPECT_GE(graph->FindParameter(p), 0) << p;
    }
}

}  // namespace
