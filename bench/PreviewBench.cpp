// The role preview: switching the shown role (a toggle of ready-made models, no instantiation) and one
// off-screen render of the stage into its 512 x 512 image (CPU submission; the read-back that waits for
// the GPU stays outside the measured time). Also the first request, which builds every role's model.
// Run: build/release/bench/contour_bench --benchmark_filter=Preview
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "content/actors/RoleModels.h"
#include "content/scene/FakeStage.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/GlesRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/RenderTexture.h"
#include "game/data/Csv.h"
#include "game/data/CsvUtils.h"
#include "game/platform/FakeManager.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/alloc/AllocationCounter.h"

namespace {

// Sets up the tables, the role models, a light and the preview stage, and hands out the
// FakeManager that the benchmarks drive through CreateReward. The first-request benchmark builds a
// new Stage for each pass, while the other two make that first request before their loop. Setup
// and teardown work on static state (mounts and tables), so one Stage has to be gone before the
// next is made.
struct Stage {
    std::unique_ptr<Csv> csv;
    engine::Scene scene;
    // Not owned: the component belongs to an object in the scene and is gone once the scene is
    // cleared.
    FakeManager* manager = nullptr;

    Stage() {
        engine::Time::Reset();
        engine::Resources::MountText("data/", CONTOUR_BENCH_CONTENT_DIR, ".csv");
        csv = std::make_unique<Csv>();
        CsvUtils::Load(csv.get());
        content::RoleModels::Register();
        content::FakeStage::Register();
        engine::GameObject* sun = scene.CreateObject("Sun");
        sun->transform().SetLocalEulerAngles({50.0f, -30.0f, 0.0f});
        sun->AddComponent<engine::Light>();
        manager = content::FakeStage::Place(scene)->GetComponent<FakeManager>();
    }
    // This body runs before the members are destroyed, so CsvUtils is reset while csv still
    // exists.
    ~Stage() {
        scene.Clear();
        CsvUtils::Reset();
        engine::Resources::UnmountAll();
    }
};

void BM_PreviewFirstRequest(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // A new stage per pass makes each timed CreateReward a first one. It is also released
        // inside a pause, since leaving that to the end of the scope would add the teardown to the
        // measured time.
        auto stage = std::make_unique<Stage>();
        state.ResumeTiming();
        stage->manager->CreateReward(1);
        state.PauseTiming();
        stage.reset();
        state.ResumeTiming();
    }
}

void BM_PreviewSwitchRole(benchmark::State& state) {
    Stage stage;
    const std::vector<int>& roles = CsvUtils::GetRoleList();
    // Takes the cost of building the models out of the loop. The role list must not be empty, as
    // both front() and the modulo below depend on it.
    stage.manager->CreateReward(roles.front());
    size_t next = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        // The scope is new on each pass and read straight after the switch, so it counts that one
        // call. kAvgIterations later divides the sum by the number of passes.
        test::AllocationScope scope;
        stage.manager->CreateReward(roles[next]);
        allocations += scope.Made();
        next = (next + 1) % roles.size();
    }
    state.counters["roles"] = static_cast<double>(roles.size());
    state.counters["allocsPerSwitch"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_PreviewRender(benchmark::State& state) {
    // Checked before the stage is built, so a machine without a context skips the setup as well.
    if (!test::HasGl()) {
        state.SkipWithError("no GL ES context");
        return;
    }
    Stage stage;
    engine::GlesRenderer renderer(stage.scene);
    stage.manager->CreateReward(4);
    stage.scene.Tick(1.0f / 30.0f);
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 3; ++i) {  // programs, buffers and the image are made once
        renderer.Render();
    }
    // Waits for the warm-up frames, so that their GPU work does not run into the first measured
    // one.
    renderer.ReadPixels(*stage.manager->ModelTex, rgba);
    for (auto _ : state) {
        renderer.Render();
        state.PauseTiming();
        renderer.ReadPixels(*stage.manager->ModelTex, rgba);
        state.ResumeTiming();
    }
    const engine::RenderStats& stats = renderer.LastStats();
    state.counters["cameras"] = stats.cameras;
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["triangles"] = stats.triangles;
}

// The count is fixed because the library would otherwise choose it from the timed part alone, and
// each pass also pays for a whole untimed stage.
BENCHMARK(BM_PreviewFirstRequest)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PreviewSwitchRole)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewRender)->Unit(benchmark::kMillisecond);

}  // namespace
