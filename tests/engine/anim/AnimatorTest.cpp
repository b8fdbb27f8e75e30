// Animator on a small rig in a scene: playing and timing states, cross-fades measured against the
// target state's length, layers that override by weight, blend trees driven by parameters, speed,
// the disabled animator that leaves bones alone, and calls that name what the graph lacks.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "tests/engine/anim/AnimRig.h"

using engine::AnimationGraph;
using engine::Animator;
using test::anim::HoldClip;
using test::anim::ZAngle;
using test::anim::ZRotation;

namespace {

constexpr float kDt = 0.02f;

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        role = scene.CreateObject("Role");
        hips = role->CreateChild("Hips");
        arm = hips->CreateChild("Arm");
        leg = hips->CreateChild("Leg");
        arm->transform().localPosition = glm::vec3(0.3f, 0.5f, 0.0f);
        animator = role->AddComponent<Animator>();
    }
    void TearDown() override { engine::Time::Reset(); }

    // Base layer: "A" (Arm 0, Leg 0, 1 s), "B" (Arm 90, Leg 40, 4 s), "C" (Arm -90, 1 s).
    std::shared_ptr<AnimationGraph> BaseGraph() {
        auto graph = std::make_shared<AnimationGraph>();
        const int base = graph->AddLayer("Base");
        graph->AddState(base, "A", graph->AddClip(HoldClip("A", 1.0f, {{"Arm", 0.0f}, {"Leg", 0.0f}})));
        graph->AddState(base, "B", graph->AddClip(HoldClip("B", 4.0f, {{"Arm", 90.0f}, {"Leg", 40.0f}})));
        graph->AddState(base, "C", graph->AddClip(HoldClip("C", 1.0f, {{"Arm", -90.0f}})));
        return graph;
    }
    // BaseGraph plus a pose layer: "Blank" (nothing), "Raise" (Arm 60, 2 s), and "A" again (Arm 30).
    std::shared_ptr<AnimationGraph> LayeredGraph(float poseWeight = 1.0f) {
        auto graph = BaseGraph();
        const int pose = graph->AddLayer("Pose", poseWeight);
        graph->AddState(pose, "Blank");
        graph->AddState(pose, "Raise", graph->AddClip(HoldClip("Raise", 2.0f, {{"Arm", 60.0f}})));
        graph->AddState(pose, "A", graph->AddClip(HoldClip("PoseA", 1.0f, {{"Arm", 30.0f}})));
        return graph;
    }

    void Ticks(int frames) {
        for (int i = 0; i < frames; ++i) {
            scene.Tick(kDt);
        }
    }
    float ArmAngle() const { return ZAngle(arm->transform().localRotation); }
    float LegAngle() const { return ZAngle(leg->transform().localRotation); }

    engine::Scene scene;
    engine::GameObject* role = nullptr;
    engine::GameObject* hips = nullptr;
    engine::GameObject* arm = nullptr;
    engine::GameObject* leg = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, PlayShowsTheStateAndItsTimeAdvancesByItsLength) {
    animator->SetGraph(BaseGraph());
    scene.Tick(0.0f);  // Start, then the default state's pose
    EXPECT_TRUE(animator->isBound());
    EXPECT_EQ(animator->boneCount(), 2);
    EXPECT_EQ(animator->FindBone("Leg"), leg);
    EXPECT_TRUE(animator->GetCurrentState(0).IsName("A"));
    EXPECT_NEAR(ArmAngle(), 0.0f, 1e-4f);

    animator->Play("B", -1, 0.25f);
    Ticks(50);  // 1 s of a 4 s state
    const Animator::StateInfo info = animator->GetCurrentState(0);
    EXPECT_TRUE(info.IsName("B"));
    EXPECT_EQ(info.layer, 0);
    EXPECT_NEAR(info.normalizedTime, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(info.length, 4.0f);
    EXPECT_NEAR(ArmAngle(), 90.0f, 1e-3f);
    EXPECT_NEAR(LegAngle(), 40.0f, 1e-3f);
    // Only rotations are animated: the position the bone had stays.
    EXPECT_EQ(arm->transform().localPosition, glm::vec3(0.3f, 0.5f, 0.0f));

    // A state that does not loop keeps counting past its end and holds its last pose.
    Ticks(150);
    EXPECT_NEAR(animator->GetCurrentState(0).normalizedTime, 1.25f, 1e-3f);
    EXPECT_NEAR(ArmAngle(), 90.0f, 1e-3f);
    EXPECT_FALSE(animator->IsInTransition(0));
}

TEST_F(AnimatorTest, CrossFadeLastsAFractionOfTheTargetStatesLength) {
    animator->SetGraph(BaseGraph());
    scene.Tick(0.0f);
    // A is 1 s long, B 4 s: a quarter of B is 1 s, where a quarter of A would be 0.25 s.
    animator->CrossFade("B", 0.25f, -1, 0.5f);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_NEAR(animator->GetNextState(0).normalizedTime, 0.5f, 1e-6f);
    Ticks(25);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetCurrentState(0).IsName("A"));
    EXPECT_TRUE(animator->GetNextState(0).IsName("B"));
    EXPECT_NEAR(ArmAngle(), 45.0f, 1e-2f);  // halfway through the transition, halfway in pose
    EXPECT_NEAR(LegAngle(), 20.0f, 1e-2f);
    EXPECT_NEAR(animator->GetNextState(0).normalizedTime, 0.5f + 0.5f / 4.0f, 1e-4f);
    Ticks(25);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetCurrentState(0).IsName("B"));
    EXPECT_TRUE(animator->GetNextState(0).name.empty());
    EXPECT_NEAR(ArmAngle(), 90.0f, 1e-3f);

    // No duration is a Play.
    animator->CrossFade("A", 0.0f);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetCurrentState(0).IsName("A"));
}

TEST_F(AnimatorTest, InterruptingATransitionFadesFromThePoseOfTheMoment) {
    animator->SetGraph(BaseGraph());
    scene.Tick(0.0f);
    animator->CrossFade("B", 0.25f);  // 1 s
    Ticks(25);
    ASSERT_NEAR(ArmAngle(), 45.0f, 1e-2f);

    // Heading for B already: the running transition goes on.
    animator->CrossFade("B", 0.25f);
    Ticks(5);
    EXPECT_NEAR(ArmAngle(), 54.0f, 1e-2f);

    // C is 1 s: a fade of 0.5 s from the 54 degrees shown, leg fading back to its rest pose.
    animator->CrossFade("C", 0.5f);
    EXPECT_TRUE(animator->GetNextState(0).IsName("C"));
    Ticks(1);
    EXPECT_NEAR(ArmAngle(), 54.0f + (-90.0f - 54.0f) * 0.04f, 1e-2f);
    Ticks(11);
    EXPECT_NEAR(ArmAngle(), 54.0f - 144.0f * 0.48f, 1e-2f);
    EXPECT_NEAR(LegAngle(), 24.0f * 0.52f, 1e-2f);
    Ticks(13);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_NEAR(ArmAngle(), -90.0f, 1e-3f);
    EXPECT_NEAR(LegAngle(), 0.0f, 1e-4f);  // let go of, back at rest
}

TEST_F(AnimatorTest, BonesNoStateCoversReturnToTheRestTheyHadWhenFirstBound) {
    leg->transform().localRotation = ZRotation(7.0f);
    animator->SetGraph(BaseGraph());
    animator->Play("B");
    Ticks(2);
    ASSERT_NEAR(LegAngle(), 40.0f, 1e-3f);
    // C animates only the arm; the graph animates the leg elsewhere, so the leg goes back to rest,
    // and neither a new graph nor a rebind takes the pose last written for the rest.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 0) {
            animator->SetGraph(BaseGraph());
        } else {
            animator->Rebind();
        }
        animator->Play("B");
        Ticks(1);
        animator->Play("C");
        Ticks(1);
        EXPECT_NEAR(LegAngle(), 7.0f, 1e-3f);
        EXPECT_NEAR(ArmAngle(), -90.0f, 1e-3f);
    }
}

TEST_F(AnimatorTest, ACrossFadeGoesToTheGivenLayerOrElseTheStatesOwn) {
    engine::LogCapture log;
    animator->SetGraph(LayeredGraph());
    scene.Tick(0.0f);
    struct Case {
        const char* state;
        int layer;
        int changedLayer;  // -1: ignored
    };
    for (const Case c : {Case{"Raise", -1, 1}, Case{"A", -1, 0}, Case{"A", 1, 1}, Case{"B", 0, 0},
                         Case{"Raise", 0, -1}, Case{"B", 1, -1}, Case{"B", 5, -1}}) {
        SCOPED_TRACE(std::string(c.state) + " on " + std::to_string(c.layer));
        animator->Play("A", 0);
        animator->Play("Blank", 1);
        animator->CrossFade(c.state, 0.5f, c.layer);
        for (int l = 0; l < 2; ++l) {
            EXPECT_EQ(animator->IsInTransition(l), l == c.changedLayer);
            if (l == c.changedLayer) {
                EXPECT_TRUE(animator->GetNextState(l).IsName(c.state));
            }
        }
    }
    EXPECT_EQ(log.Count("no state"), 3);
}

TEST_F(AnimatorTest, HigherLayersOverrideTheBonesTheyAnimateByTheirWeight) {
    animator->SetGraph(LayeredGraph());
    animator->Play("B", 0);
    animator->Play("Raise", 1);
    scene.Tick(kDt);
    EXPECT_NEAR(ArmAngle(), 60.0f, 1e-3f);  // the pose layer's arm
    EXPECT_NEAR(LegAngle(), 40.0f, 1e-3f);  // the leg it leaves to the base layer

    animator->SetLayerWeight(1, 0.5f);
    scene.Tick(kDt);
    EXPECT_NEAR(ArmAngle(), 75.0f, 1e-3f);
    animator->SetLayerWeight(1, 0.0f);
    scene.Tick(kDt);
    EXPECT_NEAR(ArmAngle(), 90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.0f);

    // Turning the pose layer off by fading to its empty state (1 s long: 0.3 of it is 0.3 s).
    animator->SetLayerWeight(1, 1.0f);
    scene.Tick(kDt);
    animator->CrossFade("Blank", 0.3f, 1);
    Ticks(5);
    EXPECT_NEAR(ArmAngle(), 60.0f + 30.0f / 3.0f, 1e-2f);
    Ticks(10);
    EXPECT_FALSE(animator->IsInTransition(1));
    EXPECT_NEAR(ArmAngle(), 90.0f, 1e-3f);

    // A layer's start weight comes from the graph.
    animator->SetGraph(LayeredGraph(0.25f));
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.25f);
}

TEST_F(AnimatorTest, BlendTreesFollowTheirParametersAndKeepTheirClipsInStep) {
    auto graph = std::make_shared<AnimationGraph>();
    const int base = graph->AddLayer("Base");
    const auto slow = graph->AddClip(HoldClip("Slow", 1.0f, {{"Arm", 0.0f}}, true));
    const auto fast = graph->AddClip(HoldClip("Fast", 3.0f, {{"Arm", 80.0f}}, true));
    const auto low = graph->AddClip(HoldClip("Low", 1.0f, {{"Arm", -40.0f}}, true));
    const auto group0 = graph->AddBlendTree("Blend", {{0.0f, slow}, {1.0f, fast}});
    graph->AddState(base, "Run Blend Tree", graph->AddBlendTree("Group0", {{0.0f, group0}, {1.0f, low}}));
    animator->SetGraph(graph);

    struct Case {
        float blend, group, angle;
    };
    for (const Case c : {Case{0.0f, 0.0f, 0.0f}, Case{0.5f, 0.0f, 40.0f}, Case{2.0f, 0.0f, 80.0f},
                         Case{0.5f, 0.5f, 0.0f}, Case{0.25f, 1.0f, -40.0f}}) {
        animator->SetFloat("Blend", c.blend);
        animator->SetFloat("Group0", c.group);
        scene.Tick(kDt);
        EXPECT_NEAR(ArmAngle(), c.angle, 1e-2f) << "Blend " << c.blend << " Group0 " << c.group;
    }
    EXPECT_FLOAT_EQ(animator->GetFloat("Blend"), 0.25f);

    // Blend 0.5 in group 0: the state lasts the weighted mean, 2 s, for both of its clips.
    animator->SetFloat("Blend", 0.5f);
    animator->SetFloat("Group0", 0.0f);
    animator->Play("Run Blend Tree");
    Ticks(50);
    const Animator::StateInfo info = animator->GetCurrentState(0);
    EXPECT_FLOAT_EQ(info.length, 2.0f);
    EXPECT_NEAR(info.normalizedTime, 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, ALoopingStateWrapsAndSpeedScalesTimeAndTransitions) {
    auto graph = std::make_shared<AnimationGraph>();
    const int base = graph->AddLayer("Base");
    auto cycle = std::make_shared<engine::AnimationClip>("Cycle", 1.0f, true);
    cycle->AddRotationKey("Arm", 0.0f, ZRotation(0.0f));
    cycle->AddRotationKey("Arm", 0.5f, ZRotation(100.0f));
    graph->AddState(base, "Cycle", graph->AddClip(cycle));
    graph->AddState(base, "Half", graph->AddClip(cycle), 0.5f);
    graph->AddState(base, "Still", graph->AddClip(HoldClip("Still", 2.0f, {{"Arm", 0.0f}})));
    animator->SetGraph(graph);

    Ticks(5);  // 0.1 of the cycle
    EXPECT_NEAR(ArmAngle(), 20.0f, 1e-2f);
    Ticks(55);  // 1.2 cycles: past the wrap
    EXPECT_NEAR(animator->GetCurrentState(0).normalizedTime, 1.2f, 1e-4f);
    EXPECT_NEAR(ArmAngle(), 40.0f, 1e-2f);
    Ticks(20);  // 1.6: between the last key and the first
    EXPECT_NEAR(ArmAngle(), 80.0f, 1e-2f);

    struct Case {
        float speed;
        const char* state;
        float expectedTime;
    };
    for (const Case c : {Case{2.0f, "Cycle", 0.4f}, Case{0.0f, "Cycle", 0.0f}, Case{0.8f, "Cycle", 0.16f},
                         Case{1.0f, "Half", 0.1f}, Case{-1.0f, "Cycle", -0.2f}}) {
        SCOPED_TRACE(std::string(c.state) + " at speed " + std::to_string(c.speed));
        animator->speed = c.speed;
        animator->Play(c.state);
        Ticks(10);
        EXPECT_NEAR(animator->GetCurrentState(0).normalizedTime, c.expectedTime, 1e-4f);
    }

    // A transition runs on the animator's clock too: 0.5 of 2 s at speed 2 is over in 0.5 s.
    animator->speed = 2.0f;
    animator->CrossFade("Still", 0.5f);
    Ticks(24);
    EXPECT_TRUE(animator->IsInTransition(0));
    Ticks(1);
    EXPECT_FALSE(animator->IsInTransition(0));
}

TEST_F(AnimatorTest, ADisabledAnimatorLeavesTheBonesWhereTheyAre) {
    animator->SetGraph(BaseGraph());
    animator->Play("B");
    Ticks(3);
    ASSERT_NEAR(ArmAngle(), 90.0f, 1e-3f);
    const float timeBefore = animator->GetCurrentState(0).normalizedTime;

    animator->SetEnabled(false);
    arm->transform().localRotation = ZRotation(-33.0f);  // as physics would move a ragdoll limb
    arm->transform().localPosition = glm::vec3(1.0f, 2.0f, 3.0f);
    Ticks(20);
    animator->Evaluate(0.5f);
    EXPECT_NEAR(ArmAngle(), -33.0f, 1e-3f);
    EXPECT_EQ(arm->transform().localPosition, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(animator->GetCurrentState(0).normalizedTime, timeBefore);

    // The same holds while its object is inactive; enabled again, it takes the bones back.
    animator->SetEnabled(true);
    role->SetActive(false);
    Ticks(2);
    EXPECT_NEAR(ArmAngle(), -33.0f, 1e-3f);
    role->SetActive(true);
    Ticks(1);
    EXPECT_NEAR(ArmAngle(), 90.0f, 1e-3f);
}

TEST_F(AnimatorTest, NamesTheGraphLacksAreIgnoredWithOneWarningEach) {
    engine::LogCapture log;
    animator->SetGraph(LayeredGraph());
    Ticks(1);
    for (int i = 0; i < 3; ++i) {
        animator->SetFloat("Blend9", 1.0f);
        animator->Play("Nope");
        animator->CrossFade("Nope", 0.2f);
    }
    EXPECT_EQ(animator->GetFloat("Blend9"), 0.0f);
    EXPECT_EQ(log.Count("no parameter 'Blend9'"), 1);
    EXPECT_EQ(log.Count("no state 'Nope'"), 1);
    EXPECT_TRUE(animator->GetCurrentState(0).IsName("A"));
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_FALSE(animator->HasState("Nope"));
    EXPECT_TRUE(animator->HasState("Raise"));
    EXPECT_TRUE(animator->HasState("Raise", 1));
    EXPECT_FALSE(animator->HasState("Raise", 0));

    animator->SetLayerWeight(4, 1.0f);
    animator->SetFloat(17, 1.0f);
    EXPECT_EQ(log.Count("no layer 4"), 1);
    EXPECT_EQ(log.Count("no parameter number 17"), 1);
    EXPECT_TRUE(animator->GetCurrentState(9).name.empty());
    EXPECT_FALSE(animator->IsInTransition(-1));

    // Without a graph everything is a quiet no-op apart from the warnings.
    animator->SetGraph(nullptr);
    animator->Play("A");
    animator->SetFloat("Blend", 1.0f);
    Ticks(1);
    EXPECT_EQ(animator->layerCount(), 0);
}

TEST_F(AnimatorTest, MissingBonesAreWarnedOnceAndFoundOnRebind) {
    engine::LogCapture log;
    auto graph = std::make_shared<AnimationGraph>();
    const int base = graph->AddLayer("Base");
    graph->AddState(
        base, "Wave",
        graph->AddClip(HoldClip("Wave", 1.0f, {{"Arm", 20.0f}, {"Hand", 70.0f}, {"Role", 5.0f}})));
    animator->SetGraph(graph);
    Ticks(3);
    EXPECT_EQ(log.Count("no bone named 'Hand'"), 1);
    EXPECT_NEAR(ArmAngle(), 20.0f, 1e-3f);
    EXPECT_NEAR(ZAngle(role->transform().localRotation), 5.0f, 1e-3f);  // the object itself is a bone

    engine::GameObject* hand = arm->CreateChild("Hand");
    Ticks(1);
    EXPECT_EQ(hand->transform().localRotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    animator->Rebind();
    Ticks(1);
    EXPECT_NEAR(ZAngle(hand->transform().localRotation), 70.0f, 1e-3f);

    // A bone destroyed under a bound animator is skipped.
    scene.Destroy(hand);
    Ticks(2);
    EXPECT_EQ(animator->FindBone("Hand"), nullptr);
    EXPECT_NEAR(ArmAngle(), 20.0f, 1e-3f);
}

}  // namespace
