// AnimationGraph: 1-D blend tree weights at, between and beyond the thresholds, nested trees, the
// length of a blended state, and the build errors that must not leave a broken graph.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/anim/AnimationGraph.h"
#include "engine/core/Log.h"
#include "tests/engine/anim/AnimRig.h"

using engine::AnimationGraph;
using test::anim::HoldClip;

namespace {

using Weights = std::map<std::string, float>;

// Collects the clips under a motion, starting from a full weight of 1, into a buffer sized by
// maxLeafCount; just the first n entries are filled. Weights are summed by clip name, so a clip
// reached through several leaves shows up once with its total.
Weights Weigh(const AnimationGraph& graph, AnimationGraph::MotionId motion,
              const std::vector<float>& parameters) {
    std::vector<AnimationGraph::ClipWeight> out(static_cast<size_t>(graph.maxLeafCount()));
    float length = 0.0f;
    const int n = graph.CollectClips(motion, 1.0f, parameters, out, length);
    Weights weights;
    for (int i = 0; i < n; ++i) {
        weights[graph.clip(out[static_cast<size_t>(i)].clip).name()] += out[static_cast<size_t>(i)].weight;
    }
    return weights;
}

// Comparing sizes first makes an unexpected clip fail the test, even one with zero weight. Callers
// therefore list just the clips that should contribute.
void ExpectWeights(const Weights& actual, const Weights& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (const auto& [name, weight] : expected) {
        ASSERT_TRUE(actual.count(name)) << name;
        EXPECT_NEAR(actual.at(name), weight, 1e-5f) << name;
    }
}

TEST(AnimationGraphTest, OneDimensionalTreeWeighsTheTwoChildrenAroundTheParameter) {
    AnimationGraph graph;
    const auto a = graph.AddClip(HoldClip("A", 1.0f, {{"Arm", 0.0f}}));
    const auto b = graph.AddClip(HoldClip("B", 1.0f, {{"Arm", 0.0f}}));
    const auto c = graph.AddClip(HoldClip("C", 1.0f, {{"Arm", 0.0f}}));
    // Given out of order: the tree sorts its children by threshold.
    const auto tree = graph.AddBlendTree("Blend", {{1.0f, c}, {0.0f, a}, {0.5f, b}});
    // AddBlendTree registered the parameter "Blend" by itself, so the value lists below hold one
    // number.
    ASSERT_EQ(graph.parameterCount(), 1);

    struct Case {
        float value;
        Weights expected;
    };
    // Between thresholds the weight is the fraction of the gap covered: 0.8 is (0.8 - 0.5) / 0.5 =
    // 0.6 of the way from B to C, leaving B 0.4. On a threshold a single clip is reported, beyond
    // the ends the nearest child takes everything, and NaN falls to the lowest child.
    const std::vector<Case> cases = {
        {-3.0f, {{"A", 1.0f}}},
        {0.0f, {{"A", 1.0f}}},
        {0.125f, {{"A", 0.75f}, {"B", 0.25f}}},
        {0.5f, {{"B", 1.0f}}},
        {0.8f, {{"B", 0.4f}, {"C", 0.6f}}},
        {1.0f, {{"C", 1.0f}}},
        {7.0f, {{"C", 1.0f}}},
        {NAN, {{"A", 1.0f}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.value);
        ExpectWeights(Weigh(graph, tree, {k.value}), k.expected);
    }
}

TEST(AnimationGraphTest, NestedTreesMultiplyTheirWeights) {
    // The runner's shape: one parameter picks a group, each group blends by its own parameter.
    AnimationGraph graph;
    // G0b lasts 3 s while the other clips last 1 s, so the state's length reveals how much weight
    // it received.
    const auto g0 =
        graph.AddBlendTree("Blend2", {{0.0f, graph.AddClip(HoldClip("G0a", 1.0f, {{"Arm", 0.0f}}))},
                                      {1.0f, graph.AddClip(HoldClip("G0b", 3.0f, {{"Arm", 0.0f}}))}});
    const auto g1 =
        graph.AddBlendTree("Blend3", {{0.0f, graph.AddClip(HoldClip("G1a", 1.0f, {{"Arm", 0.0f}}))},
                                      {1.0f, graph.AddClip(HoldClip("G1b", 1.0f, {{"Arm", 0.0f}}))}});
    // The inner trees are built first because the outer one refers to them by the ids they
    // returned.
    const auto run = graph.AddBlendTree("Group0", {{0.0f, g0}, {1.0f, g1}});
    const int layer = graph.AddLayer("Base");
    const int state = graph.AddState(layer, "Run Blend Tree", run);
    EXPECT_EQ(graph.maxLeafCount(), 4);

    // Indices are looked up by name, so the test does not depend on the order in which the three
    // trees registered their parameters.
    const int pBlend2 = graph.FindParameter("Blend2");
    const int pBlend3 = graph.FindParameter("Blend3");
    const int pGroup = graph.FindParameter("Group0");
    std::vector<float> params(3);
    params[static_cast<size_t>(pBlend2)] = 0.5f;
    params[static_cast<size_t>(pBlend3)] = 0.25f;
    params[static_cast<size_t>(pGroup)] = 0.5f;
    // Group0 at 0.5 gives each inner tree half. Blend2 at 0.5 splits its half into 0.25 and 0.25;
    // Blend3 at 0.25 splits the other into 0.5 * 0.75 = 0.375 and 0.5 * 0.25 = 0.125.
    ExpectWeights(Weigh(graph, run, params),
                  {{"G0a", 0.25f}, {"G0b", 0.25f}, {"G1a", 0.375f}, {"G1b", 0.125f}});
    // Length: the weighted mean of the clips, 0.25*1 + 0.25*3 + 0.5*1.
    EXPECT_NEAR(graph.StateLength(layer, state, params), 1.5f, 1e-5f);

    // At 0 the second group drops out completely, its clips included, and the length becomes 0.5 *
    // 1 + 0.5 * 3 = 2.
    params[static_cast<size_t>(pGroup)] = 0.0f;
    ExpectWeights(Weigh(graph, run, params), {{"G0a", 0.5f}, {"G0b", 0.5f}});
    EXPECT_NEAR(graph.StateLength(layer, state, params), 2.0f, 1e-5f);
}

TEST(AnimationGraphTest, StatesLayersAndParametersAreFoundByName) {
    AnimationGraph graph;
    const int base = graph.AddLayer("Base");
    const int pose = graph.AddLayer("Pose", 0.5f);
    const auto clip = graph.AddClip(HoldClip("Idle", 2.0f, {{"Arm", 0.0f}}));
    EXPECT_EQ(graph.AddClip(graph.clips()[0]), clip);  // the same clip is one motion
    EXPECT_EQ(graph.AddState(base, "Idle", clip), 0);
    // State indices count from 0 within each layer, so "Shared" is 1 in both layers here. It has
    // no motion in this one.
    EXPECT_EQ(graph.AddState(base, "Shared"), 1);
    EXPECT_EQ(graph.AddState(pose, "Blank"), 0);
    EXPECT_EQ(graph.AddState(pose, "Shared", clip), 1);
    EXPECT_EQ(graph.AddParameter("Blend", 0.5f), 0);
    // Adding a known name returns the existing index but overwrites the default, which is why 0.25
    // is expected below.
    EXPECT_EQ(graph.AddParameter("Blend", 0.25f), 0);

    // Both layers have a "Shared" state; the search by name alone returns the earlier layer, while
    // FindState looks inside the one it is given.
    EXPECT_EQ(graph.FindStateLayer("Shared"), base);
    EXPECT_EQ(graph.FindStateLayer("Blank"), pose);
    EXPECT_EQ(graph.FindStateLayer("Nope"), -1);
    EXPECT_EQ(graph.FindState(pose, "Shared"), 1);
    EXPECT_EQ(graph.layer(pose).weight, 0.5f);
    EXPECT_EQ(graph.layer(base).defaultState, 0);
    EXPECT_EQ(graph.parameter(0).defaultValue, 0.25f);
    EXPECT_FLOAT_EQ(graph.StateLength(base, 0, {}), 2.0f);
    // A state without a motion has no clip to measure, so it reports a fixed fallback length.
    EXPECT_FLOAT_EQ(graph.StateLength(pose, 0, {}), AnimationGraph::kEmptyStateLength);
}

TEST(AnimationGraphTest, BuildMistakesAreLoggedAndLeaveAUsableGraph) {
    engine::LogCapture log;
    AnimationGraph graph;
    const int base = graph.AddLayer("Base");
    const auto clip = graph.AddClip(HoldClip("Idle", 1.0f, {{"Arm", 0.0f}}));
    EXPECT_EQ(graph.AddClip(nullptr), AnimationGraph::kNoMotion);
    EXPECT_EQ(graph.AddState(3, "Lost", clip), -1);
    EXPECT_EQ(graph.AddState(base, "Idle", clip), 0);
    EXPECT_EQ(graph.AddState(base, "Idle", clip), -1);
    // An unknown motion id does not lose the state: it is still added, with kNoMotion, whereas the
    // duplicate name above is refused with -1.
    EXPECT_EQ(graph.AddState(base, "Odd", 42), 1);
    EXPECT_EQ(graph.layer(base).states[1].motion, AnimationGraph::kNoMotion);
    // The NaN threshold and the unknown motion 99 each cost one child, leaving the clip at 1. With
    // a single child left, the value 0.3 further down still gives it full weight.
    const auto tree = graph.AddBlendTree("Blend", {{NAN, clip}, {0.0f, 99}, {1.0f, clip}});
    EXPECT_EQ(graph.motion(tree).childCount, 1);
    graph.SetDefaultState(base, 7);
    EXPECT_EQ(graph.layer(base).defaultState, 0);
    // One line per mistake: null clip, missing layer, duplicate state, unknown motion 42, NaN
    // threshold, unknown child 99 and default state 7. A call that logged twice would break the
    // count.
    EXPECT_EQ(log.Lines().size(), 7u);
    ExpectWeights(Weigh(graph, tree, {0.3f}), {{"Idle", 1.0f}});
}

}  // namespace
