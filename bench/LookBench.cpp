// The scene's look: making the shared materials and textures (start-up), instantiating dressed track
// templates (pool fill), and one frame of a dressed straight track through the renderer's bookkeeping
// (NullRenderer: culling, sorting and batching exactly as on GL) with its draw and batch counts.
//   build/release/bench/contour_bench --benchmark_filter=Look
#include <benchmark/benchmark.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "content/look/SceneLook.h"
#include "content/track/TrackContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/data/Csv.h"
#include "game/data/CsvUtils.h"

namespace {

// Times three costs of the dressed track: making the look, cloning single templates, and rendering
// a fixed run of pieces. The template and frame benchmarks first call Tables(), which loads the
// tables and registers the templates they then ask Resources for; the look benchmark needs
// neither. The benchmark argument picks an entry of this array in one case and switches batching
// in the other.
const char* const kTemplates[] = {"Part/Road32_A", "Part/Bridge_Up02", "Part/Corner01", "Part/Door2",
                                  "Part/Point_Start"};

// The tables (hole walls look their element up) and the templates, once per process.
Csv& Tables() {
    // The lambda runs on the first call only, and the static pointer then keeps the tables alive
    // until the process ends. The text mount comes before Load and Register, so the tables are in
    // place before a template is used.
    static std::unique_ptr<Csv> csv = [] {
        engine::Resources::MountText("data/", CONTOUR_BENCH_CONTENT_DIR, ".csv");
        auto made = std::make_unique<Csv>();
        CsvUtils::Load(made.get());
        content::TrackContent::Register();
        return made;
    }();
    return *csv;
}

void BM_LookMake(benchmark::State& state) {
    for (auto _ : state) {
        // Make is called afresh on every pass, where the frame benchmark below uses the shared
        // Get(). The result dies at the end of the pass, so its release is part of the measured
        // time.
        content::SceneLook look = content::SceneLook::Make();
        benchmark::DoNotOptimize(look.roadMat.get());
    }
}
BENCHMARK(BM_LookMake)->Unit(benchmark::kMillisecond);

void BM_LookInstantiate(benchmark::State& state) {
    Tables();
    const char* path = kTemplates[state.range(0)];
    const engine::Prefab* prefab = engine::Resources::Load(path);
    // The loop dereferences the prefab, so an unregistered path has to leave here, before the
    // first pass.
    if (prefab == nullptr) {
        state.SkipWithError("template not registered");
        return;
    }
    engine::Scene scene;
    size_t renderers = 0;
    for (auto _ : state) {
        engine::GameObject* part = scene.Instantiate(*prefab);
        // Only Instantiate is timed. Counting and destroying the clone fall in the pause, and
        // since each clone goes before the next is made, the scene does not grow with the number
        // of iterations.
        state.PauseTiming();
        std::vector<engine::MeshRenderer*> found;
        part->GetComponentsInChildren(found, true);
        // Overwritten on each pass, so the counter shows the renderers of one clone and not a sum.
        renderers = found.size();
        scene.Destroy(part);
        scene.Tick(0.0f);
        state.ResumeTiming();
    }
    state.SetLabel(path);
    state.counters["renderers"] = static_cast<double>(renderers);
}
// DenseRange includes both ends: 0 to 4 covers the five entries of kTemplates, and a template
// added there needs a higher end here.
BENCHMARK(BM_LookInstantiate)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// A straight run of 200 units seen from the runner's camera at its start.
void BM_LookTrackFrame(benchmark::State& state) {
    Tables();
    engine::Scene scene;
    engine::NullRenderer renderer(scene);
    engine::RenderSettings::skybox = content::SceneLook::Get().skyMat;
    const char* const run[] = {"Part/Road32_A",   "Part/Road16_B", "Part/Bridge_Flat01", "Part/Road24_A",
                               "Part/Slope_Up16", "Part/Road32_B", "Part/Bridge_Down02", "Part/Road26"};
    // lengths and rises run parallel to run, so a piece added to one array needs an entry in all
    // three. The lengths add up to 190, which takes the cursor from z 10 to z 200.
    const float lengths[] = {32.0f, 16.0f, 20.0f, 24.0f, 16.0f, 32.0f, 24.0f, 26.0f};
    const float rises[] = {0.0f, 0.0f, 0.0f, 0.0f, 2.82f, 0.0f, -2.0f, 0.0f};
    glm::vec3 cursor{0.0f, 0.0f, 10.0f};
    scene.Instantiate(*engine::Resources::Load("Part/Point_Start"));
    for (size_t i = 0; i < std::size(run); ++i) {
        scene.Instantiate(*engine::Resources::Load(run[i]))->transform().localPosition = cursor;
        // Every second piece gets a door halfway along it: pieces 0, 2, 4 and 6 take Door0, Door2,
        // Door4 and Door1. For piece 0 that is z 10 + 16 = 26. The height is the cursor's, taken
        // before the piece's own rise is added.
        if (i % 2 == 0) {
            scene.Instantiate(*engine::Resources::Load("Part/Door" + std::to_string(i % 5)))
                ->transform()
                .localPosition = cursor + glm::vec3(0.0f, 0.0f, 0.5f * lengths[i]);
        }
        cursor += glm::vec3(0.0f, rises[i], lengths[i]);
    }
    engine::GameObject* light = scene.CreateObject("Light");
    light->transform().SetLocalEulerAngles({50.0f, -30.0f, 0.0f});
    light->AddComponent<engine::Light>();
    engine::GameObject* eye = scene.CreateObject("Camera");
    eye->transform().localPosition = {0.0f, 4.2f, 8.0f};
    eye->transform().LookAt({0.0f, 1.0f, 18.0f});
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->isMain = true;
    camera->fieldOfView = 60.0f;
    // The last piece is placed at z 174, which is 166 ahead of the eye at z 8 and so past this
    // plane.
    camera->farClipPlane = 150.0f;
    scene.Tick(0.0f);
    renderer.batching = state.range(0) != 0;
    // Three untimed frames keep first-frame work out of the measurement.
    for (int i = 0; i < 3; ++i) {
        renderer.Render();
    }
    for (auto _ : state) {
        renderer.Render();
    }
    // These are the figures of the last frame, not averages. Nothing in the scene moves between
    // frames, so one frame stands for the rest.
    const engine::RenderStats& stats = renderer.LastStats();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["visible"] = stats.visibleRenderers;
    state.counters["culled"] = stats.culledRenderers;
    state.counters["batchedDraws"] = stats.batchedDraws;
    state.counters["triangles"] = stats.triangles;
    // The skybox is static and would outlive this scene, showing up in whichever benchmark runs
    // next.
    engine::RenderSettings::skybox.reset();
}
BENCHMARK(BM_LookTrackFrame)->Arg(0)->Arg(1)->ArgName("batching")->Unit(benchmark::kMicrosecond);

}  // namespace
