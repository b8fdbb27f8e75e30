// Steady state of a run: once bound, animating a skeleton (parameters, plays, cross-fades that start,
// continue and interrupt, nested blend trees, two layers) allocates nothing; nor do curves and clips.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "tests/engine/anim/AnimRig.h"
#include "tests/support/alloc/AllocationCounter.h"

using engine::AnimationClip;
using engine::AnimationGraph;
using test::anim::ZRotation;

namespace {

// A looping clip that swings every bone of the chain by `amplitude` degrees.
std::shared_ptr<AnimationClip> Swing(const std::string& name, const std::vector<std::string>& bones,
                                     float amplitude, float length) {
    // The clip loops with keys only at its start and middle, so in the second half each bone
    // swings back from the last key to the first.
    auto clip = std::make_shared<AnimationClip>(name, length, true);
    for (size_t b = 0; b < bones.size(); ++b) {
        // Each bone starts 3 degrees further round than the one before: with 20 bones the last one
        // swings from 57 degrees.
        const float phase = static_cast<float>(b) * 3.0f;
        clip->AddRotationKey(bones[b], 0.0f, ZRotation(phase));
        clip->AddRotationKey(bones[b], length * 0.5f, ZRotation(phase + amplitude));
        // Only the first bone gets position keys, so the clip mixes tracks with and without
        // positions.
        if (b == 0) {
            clip->AddPositionKey(bones[b], 0.0f, glm::vec3(0.0f, 1.0f, 0.0f));
            clip->AddPositionKey(bones[b], length * 0.5f, glm::vec3(0.0f, 1.1f, 0.0f));
        }
    }
    return clip;
}

TEST(AnimatorAllocationTest, CurvesAndClipsEvaluateWithoutAllocating) {
    engine::AnimationCurve curve;
    for (int k = 0; k <= 10; ++k) {
        curve.AddKey(static_cast<float>(k) * 0.1f, static_cast<float>(k % 3));
    }
    curve.SmoothTangents();
    const auto clip = Swing("Run", {"A", "B", "C"}, 40.0f, 0.8f);

    // Counting starts once the curve and clip are built, because building them allocates.
    test::AllocationScope counter;
    float sum = 0.0f;
    for (int i = 0; i <= 1000; ++i) {
        // Time runs to 1000 / 800 = 1.25, past the curve's last key at 1.0 and the clip's length
        // of 0.8, so reading beyond the end is measured too.
        const float t = static_cast<float>(i) / 800.0f;
        sum += curve.Evaluate(t);
        for (const AnimationClip::Track& track : clip->tracks()) {
            glm::quat q;
            // Tracks B and C have no position keys, so p needs a value of its own before the sum
            // reads it.
            glm::vec3 p(0.0f);
            clip->SampleRotation(track, clip->TimeAt(t), q);
            clip->SamplePosition(track, clip->TimeAt(t), p);
            // Summing uses every result, and the check after the loop then shows that none was
            // infinite or NaN.
            sum += q.w + p.y;
        }
    }
    EXPECT_EQ(static_cast<int>(counter.Made()), 0);
    EXPECT_TRUE(std::isfinite(sum));
}

TEST(AnimatorAllocationTest, ABoundAnimatorAllocatesNothingPerFrame) {
    engine::LogCapture log;
    engine::Scene scene;
    engine::GameObject* role = scene.CreateObject("Role");
    std::vector<std::string> bones;
    engine::GameObject* parent = role;
    for (int b = 0; b < 20; ++b) {
        bones.push_back("Bone" + std::to_string(b));
        // Each bone is the child of the one before, which makes a single chain 20 deep.
        parent = parent->CreateChild(bones.back());
    }
    const std::vector<std::string> upper(bones.begin() + 10, bones.end());

    auto graph = std::make_shared<AnimationGraph>();
    const int base = graph->AddLayer("Base");
    const int pose = graph->AddLayer("Pose");
    std::vector<AnimationGraph::BlendChild> groups;
    // Four trees sit at 0, 1/3, 2/3 and 1 on Group0. Each is driven by the parameter that shares
    // its name, Blend0 to Blend3, and mixes clips of different lengths.
    for (int g = 0; g < 4; ++g) {
        const std::string n = std::to_string(g);
        const auto tree = graph->AddBlendTree(
            "Blend" + n, {{0.0f, graph->AddClip(Swing("Walk" + n, bones, 20.0f, 1.0f))},
                          {1.0f, graph->AddClip(Swing("Sprint" + n, bones, 50.0f, 0.6f))}});
        groups.push_back({static_cast<float>(g) / 3.0f, tree});
    }
    graph->AddState(base, "Run Blend Tree", graph->AddBlendTree("Group0", groups));
    graph->AddState(base, "Idle", graph->AddClip(Swing("Idle", bones, 5.0f, 2.0f)));
    // A state without a motion lets the pose layer fade out to nothing.
    graph->AddState(pose, "Blank");
    graph->AddState(
        pose, "Blend Tree",
        graph->AddBlendTree("Blend", {{0.0f, graph->AddClip(Swing("Narrow", upper, 10.0f, 1.0f))},
                                      {1.0f, graph->AddClip(Swing("Wide", upper, 80.0f, 1.0f))}}));

    auto* animator = role->AddComponent<engine::Animator>();
    animator->SetGraph(graph);
    // Both unknown names are used once before counting starts, so that their warnings are already
    // logged when the loop repeats the same calls.
    animator->SetFloat("NotInTheGraph", 1.0f);  // the warning's one allocation happens here
    animator->Play("Nowhere");
    animator->Evaluate(0.02f);  // binds
    // Bone10 to Bone19 are animated by both layers but count once, hence 20. Without a bound
    // skeleton the loop would prove nothing, so the test stops here.
    ASSERT_EQ(animator->boneCount(), 20);

    test::AllocationScope counter;
    for (int frame = 0; frame < 600; ++frame) {
        const float f = static_cast<float>(frame);
        animator->SetFloat("Blend", 0.5f + 0.5f * std::sin(f * 0.05f));
        // The sweep moves between neighbouring groups: at frame 60 the value is 0.5, between the
        // trees at 1/3 and 2/3.
        animator->SetFloat("Group0", static_cast<float>(frame % 120) / 120.0f);
        animator->SetFloat("Blend2", f / 600.0f);
        animator->SetFloat("NotInTheGraph", 1.0f);
        animator->Play("Nowhere");
        // The pattern repeats every 100 frames, or 2 s. The pose fade begun at frame 10 lasts 0.3
        // of 1 s, 15 frames, so the call at frame 15 cuts it short. The fade to Idle lasts 0.2 of
        // 2 s, 20 frames, and is over before the Play at frame 80.
        switch (frame % 100) {
            case 0:
                animator->CrossFade("Run Blend Tree", 0.2f);
                break;
            case 10:
                animator->CrossFade("Blend Tree", 0.3f, 1);
                break;
            case 15:
                animator->CrossFade("Blank", 0.3f, 1);
                break;  // interrupts
            case 16:
                animator->CrossFade("Blank", 0.3f, 1);
                break;  // already heading there
            case 50:
                animator->CrossFade("Idle", 0.2f);
                break;
            case 80:
                animator->Play("Idle", 0, 0.5f);
                break;
            default:
                break;
        }
        animator->Evaluate(0.02f);
        // These queries fall inside the counted span, so they must not allocate either. The plain
        // if calls on the test framework only when something is wrong.
        if (animator->GetCurrentState(0).IsName("Nowhere") || animator->IsInTransition(7)) {
            ADD_FAILURE();
        }
    }
    EXPECT_EQ(static_cast<int>(counter.Made()), 0);
    // The parameter was set 601 times, once before the loop and 600 times in it, yet it is logged
    // once.
    EXPECT_EQ(log.Count("NotInTheGraph"), 1);
}

}  // namespace
