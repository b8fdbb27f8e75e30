// Camera cost per frame: the state machine's desired pose (anchors turned to the runner's heading) and
// the game camera's blend and field of view, for the running, sprint and finish views, with the
// allocations one frame makes (a steady run allocates nothing).
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraBehaviour.h"
#include "game/camera/GameCamera.h"
#include "game/flow/GameManager.h"
#include "game/platform/QualityManager.h"
#include "game/progress/LocalDataManager.h"
#include "game/runner/Player.h"
#include "tests/support/alloc/AllocationCounter.h"

namespace {

// Builds a small scene by hand, with a disabled manager, a runner and a camera rig, and measures
// what one scene tick costs in a chosen view. Each benchmark passes RunView a function that
// switches the view. RunView builds a fresh load, switches, runs warm-up frames and then times
// Frame, which moves the runner before ticking. The store, the quality tier and the clock are
// process-wide state, so the constructor sets them before creating any object.
struct CameraLoad {
    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    engine::Scene scene;
    GameManager* manager = nullptr;
    Player* runner = nullptr;
    CameraBehaviour* behaviour = nullptr;

    CameraLoad() {
        engine::Time::Reset();
        QualityManager::Force(Quality::Medium);
        LocalDataManager::Bind(&store);
        manager = scene.CreateObject("GameManager")->AddComponent<GameManager>();
        manager->SetEnabled(false);  // no tables: only its runner is read
        runner = scene.CreateObject("Runner")->AddComponent<Player>();
        manager->player = runner;
        engine::GameObject* rig = scene.CreateObject("Main Camera");
        behaviour = rig->AddComponent<CameraBehaviour>();
        const struct {
            const char* root;
            const char* name;
            glm::vec3 at;
        } anchors[] = {{"3RDCamera", "3RDPos", {0, 4.2f, -5.6f}},  {"3RDCamera", "3RDDir", {0, 1, 4}},
                       {"3RDCamera", "3RDPos1", {0, 4.6f, -6.2f}}, {"3RDCamera", "3RDDir1", {0, 1, 4}},
                       {"ReadyCamera", "ReadyPos", {0, 3, -4.4f}}, {"ReadyCamera", "ReadyDir", {0, 1.2f, 3}},
                       {"RunCamera", "Pos", {0, 3.4f, -4.4f}},     {"RunCamera", "Dir", {0, 1, 5}},
                       {"EndCamera", "Pos", {0, 2.4f, -3.2f}},     {"EndCamera", "Dir", {0, 1, 0}}};
        // Rows that share a root reuse it: the first row creates "3RDCamera" and the next three
        // find it, so ten rows make four roots. "Pos" and "Dir" occur twice but under different
        // roots, so they stay separate objects.
        for (const auto& a : anchors) {
            engine::GameObject* root = rig->FindChild(a.root);
            root = root != nullptr ? root : rig->CreateChild(a.root);
            root->CreateChild(a.name)->transform().localPosition = a.at;
        }
        engine::GameObject* lens = rig->CreateChild("Camera");
        lens->AddComponent<engine::Camera>()->isMain = true;
        lens->CreateChild("FarEnd");
        lens->AddComponent<GameCamera>();
        scene.Tick(1.0f / 60.0f);
    }
    // The objects go first, while the store is still bound and the tier still forced. The binding
    // is dropped before the store member is destroyed, so no pointer to it is left for the next
    // benchmark.
    ~CameraLoad() {
        scene.Clear();
        LocalDataManager::Bind(nullptr);
        QualityManager::Reset();
    }

    // The runner advances and turns slowly, so every frame computes a new pose.
    void Frame(float t) {
        // The pose is computed from the total time, not added up, so t must keep growing between
        // calls. A step of 1/60 moves the runner about 0.17 units and turns it about 0.0033
        // radians.
        runner->transform().SetPosition({0.0f, 0.0f, 10.0f * t});
        runner->transform().SetRotation(glm::angleAxis(0.2f * t, glm::vec3(0, 1, 0)));
        scene.Tick(1.0f / 60.0f);
    }
};

void RunView(benchmark::State& state, void (*enter)(CameraBehaviour&)) {
    CameraLoad load;
    enter(*load.behaviour);
    float t = 0.0f;
    for (int i = 0; i < 60; ++i) {  // past the blends and windows that follow a switch
        load.Frame(t += 1.0f / 60.0f);
    }
    uint64_t allocations = 0;
    for (auto _ : state) {
        test::AllocationScope scope;
        load.Frame(t += 1.0f / 60.0f);
        allocations += scope.Made();
    }
    // Takes the total, as kAvgIterations does the division: 120 allocations over 60 iterations
    // show as 2.
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_CameraFrame_Running(benchmark::State& state) {
    RunView(state, [](CameraBehaviour& b) { b.Switch3RD(-1); });
}
void BM_CameraFrame_Sprint(benchmark::State& state) {
    RunView(state, [](CameraBehaviour& b) { b.SwitchSprintDelay(); });
}
void BM_CameraFrame_Finish(benchmark::State& state) {
    RunView(state, [](CameraBehaviour& b) { b.SwitchEnd(); });
}

BENCHMARK(BM_CameraFrame_Running);
BENCHMARK(BM_CameraFrame_Sprint);
BENCHMARK(BM_CameraFrame_Finish);

}  // namespace
