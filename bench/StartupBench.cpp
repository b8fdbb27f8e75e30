// Cold start-up: from nothing to the first frame of the game scene, with and without a GL surface.
//   build/release/bench/contour_bench --benchmark_filter=Startup
#include <benchmark/benchmark.h>

#include "content/scene/MainScene.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/platform/Platform.h"
#include "game/platform/QualityManager.h"
#include "game/progress/LocalDataManager.h"

namespace {

// Everything a launch does after the process exists: open a fresh save, mount the tables, register the
// templates, lay out the scene and run its first frame (which loads the ten tables and builds the track).
void StartOnce(engine::Application* app) {
    auto store = engine::PreferenceStore::OpenInMemory();
    LocalDataManager::Bind(&store);
    engine::Resources::MountText("data/", CONTOUR_BENCH_CONTENT_DIR, ".csv");
    engine::Time::Reset();
    engine::Random::InitState(1);
    Platform::ResetForTests();
    QualityManager::Reset();
    engine::AudioDevice::InitSilent();
    content::MainScene::RegisterContent();
    {
        engine::Scene scene;
        content::MainScene::Build(scene);
        scene.Tick(1.0f / 60.0f);
        if (app != nullptr) {
            app->Run(scene);  // one presented frame (maxFrames = 1)
        }
        benchmark::DoNotOptimize(scene.objectCount());
    }
    engine::AudioDevice::Shutdown();
    LocalDataManager::Bind(nullptr);
}

void BM_StartupToFirstFrame(benchmark::State& state) {
    engine::LogCapture quiet;
    for (auto _ : state) {
        StartOnce(nullptr);
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_StartupToFirstDrawnFrameHeadless(benchmark::State& state) {
    engine::LogCapture quiet;
    for (auto _ : state) {
        std::string error;
        engine::ApplicationDef def;
        def.headless = true;
        def.fixedDt = 1.0f / 60.0f;
        def.maxFrames = 1;
        auto app = engine::Application::Create(def, &error);
        if (!app) {
            state.SkipWithError(error.c_str());
            return;
        }
        StartOnce(&*app);
    }
}
BENCHMARK(BM_StartupToFirstDrawnFrameHeadless)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
