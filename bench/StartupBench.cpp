// Cold start-up: from nothing to the first frame of the game scene, with and without a GL surface.
//   build/release/bench/contour_bench --benchmark_filter=Startup
#include <benchmark/benchmark.h>

#include <filesystem>

#include "apps/common/GameBoot.h"
#include "bench/BenchBoot.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/platform/Platform.h"
#include "game/platform/QualityManager.h"

namespace {

// Everything a launch does after the process exists: open a fresh save, mount the text assets, register
// the templates, lay out the scene and run its first frame (which loads the ten tables, builds the pools
// and the first track).
void StartOnce(engine::Application* app) {
    auto store = engine::PreferenceStore::OpenInMemory();
    {
        GameBoot game(bench::BootDef(store));
        game.scene().Tick(1.0f / 60.0f);
        if (app != nullptr) {
            app->Run(game.scene());  // one presented frame (maxFrames = 1)
        }
        benchmark::DoNotOptimize(game.scene().objectCount());
    }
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
