// The runner's animation cost per frame: a 20-bone skeleton on two layers, the base one running a
// blend tree of four groups that each blend two clips, the pose layer a blend of its own, with and
// without a cross-fade under way, and the same for the real role graph. Also one
// curve evaluation.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "content/actors/RoleAnimations.h"
#include "content/actors/RoleSkeleton.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"

namespace {

using engine::AnimationClip;
using engine::AnimationGraph;

std::shared_ptr<AnimationClip> Cycle(const std::string& name, const std::vector<std::string>& bones,
                                     float swing, float length) {
    auto clip = std::make_shared<AnimationClip>(name, length, true);
    for (size_t b = 0; b < bones.size(); ++b) {
        for (int k = 0; k < 4; ++k) {
            const float angle = glm::radians(swing * std::sin(static_cast<float>(k + b) * 1.5707963f));
            clip->AddRotationKey(bones[b], length * static_cast<float>(k) / 4.0f,
                                 glm::angleAxis(angle, glm::vec3(1.0f, 0.0f, 0.0f)));
        }
    }
    clip->AddPositionKey(bones[0], 0.0f, glm::vec3(0.0f, 1.0f, 0.0f));
    clip->AddPositionKey(bones[0], length * 0.5f, glm::vec3(0.0f, 1.05f, 0.0f));
    return clip;
}

struct Rig {
    engine::Scene scene;
    engine::Animator* animator = nullptr;

    Rig() {
        engine::GameObject* parent = scene.CreateObject("Role");
        engine::GameObject* role = parent;
        std::vector<std::string> bones;
        for (int b = 0; b < 20; ++b) {
            bones.push_back("Bone" + std::to_string(b));
            // A small tree: limbs of five hang off the spine.
            parent = (b % 5 == 0 ? role : parent)->CreateChild(bones.back());
        }
        const std::vector<std::string> upper(bones.begin() + 10, bones.end());
        auto graph = std::make_shared<AnimationGraph>();
        const int base = graph->AddLayer("Base");
        const int pose = graph->AddLayer("Pose");
        std::vector<AnimationGraph::BlendChild> groups;
        for (int g = 0; g < 4; ++g) {
            const std::string n = std::to_string(g);
            groups.push_back(
                {static_cast<float>(g) / 3.0f,
                 graph->AddBlendTree("Group" + n,
                                     {{0.0f, graph->AddClip(Cycle("A" + n, bones, 20.0f, 0.8f))},
                                      {1.0f, graph->AddClip(Cycle("B" + n, bones, 35.0f, 0.7f))}})});
        }
        graph->AddState(base, "Run Blend Tree", graph->AddBlendTree("Select", groups));
        graph->AddState(base, "Idle", graph->AddClip(Cycle("Idle", bones, 4.0f, 2.0f)));
        graph->AddState(
            pose, "Blend Tree",
            graph->AddBlendTree("Blend", {{0.0f, graph->AddClip(Cycle("Narrow", upper, 10.0f, 1.0f))},
                                          {1.0f, graph->AddClip(Cycle("Wide", upper, 70.0f, 1.0f))}}));
        graph->AddState(pose, "Blank");
        animator = role->AddComponent<engine::Animator>();
        animator->SetGraph(graph);
        // Between thresholds everywhere: the most clips at once (two groups of two, two pose clips).
        animator->SetFloat("Select", 0.5f);
        animator->SetFloat("Group1", 0.3f);
        animator->SetFloat("Group2", 0.6f);
        animator->SetFloat("Blend", 0.4f);
        animator->Evaluate(0.0f);
    }
};

void BM_AnimatorUpdate(benchmark::State& state) {
    Rig rig;
    for (auto _ : state) {
        rig.animator->Evaluate(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AnimatorUpdate);

// Both layers cross-fading: the base one between two states, the pose one into its empty state.
void BM_AnimatorUpdateInTransition(benchmark::State& state) {
    Rig rig;
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 30 == 0) {
            state.PauseTiming();
            rig.animator->CrossFade(
                rig.animator->GetCurrentState(0).IsName("Idle") ? "Run Blend Tree" : "Idle", 0.9f);
            rig.animator->Play("Blend Tree", 1);
            rig.animator->CrossFade("Blank", 0.9f, 1);
            state.ResumeTiming();
        }
        rig.animator->Evaluate(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AnimatorUpdateInTransition);

// The real runner: the shared role graph on the role skeleton, the base layer in the sprint run
// (between two lean variants) under the pose layer's blend (between two key cycles).
struct RunnerRig {
    engine::Scene scene;
    engine::Animator* animator = nullptr;

    RunnerRig() {
        engine::GameObject* model = scene.CreateObject("Model");
        content::RoleSkeleton::Build(*model);
        animator = model->AddComponent<engine::Animator>(content::RoleAnimations::Graph());
        animator->speed = 0.8f;
        animator->SetFloat("Group0", 0.66f);
        animator->SetFloat("Group1", 0.33f);
        animator->SetFloat("Blend", 0.6f);
        animator->SetFloat("Blend4", 0.4f);
        animator->Play("Run Blend Tree", 0);
        animator->Play("Blend Tree", 1);
        animator->Evaluate(0.0f);
    }
};

void BM_RunnerAnimatorUpdate(benchmark::State& state) {
    RunnerRig rig;
    for (auto _ : state) {
        rig.animator->Evaluate(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RunnerAnimatorUpdate);

// The frames around a jump, over and over: the pose layer fading out and in while the base layer
// cross-fades between the sprint run and a jump (the calls that start the fades are timed too).
void BM_RunnerAnimatorCrossFade(benchmark::State& state) {
    RunnerRig rig;
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 30 == 0) {
            const bool jumping = rig.animator->GetCurrentState(0).IsName("jump");
            rig.animator->CrossFade(jumping ? "Run Blend Tree" : "jump", 0.2f, 0);
            rig.animator->CrossFade(jumping ? "Blend Tree" : "Blank", 0.3f, 1);
        }
        rig.animator->Evaluate(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RunnerAnimatorCrossFade);

void BM_AnimationCurveEvaluate(benchmark::State& state) {
    engine::AnimationCurve curve;
    for (int k = 0; k <= 10; ++k) {
        curve.AddKey(static_cast<float>(k) * 0.1f, 0.4f + 0.1f * static_cast<float>((k * 7) % 5));
    }
    curve.SmoothTangents();
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.000618f;
        if (t > 1.0f) {
            t -= 1.0f;
        }
        benchmark::DoNotOptimize(curve.Evaluate(t));
    }
}
BENCHMARK(BM_AnimationCurveEvaluate);

}  // namespace
