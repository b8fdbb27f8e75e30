// A frame of the game with a level under way: the booted scene (tables, track of level 3, runner,
// camera, effects) in the run state, ticked at 60 Hz. Reports CPU time per frame of the update alone
// and of update plus render submission (null renderer and GL ES headless at 720 x 1280), with the
// draw calls and triangles of the frame.
//   build/release/bench/contour_bench --benchmark_filter=Frame
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "apps/common/GameBoot.h"
#include "bench/BenchBoot.h"
#include "bench/BenchClock.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Renderer.h"
#include "game/flow/GameManager.h"
#include "game/platform/Platform.h"
#include "game/platform/QualityManager.h"
#include "game/progress/LocalDataManager.h"
#include "game/progress/LocalDataType.h"
#include "tests/support/HeadlessApp.h"

namespace {

// The game booted on a fresh save at level 3 (walls, a hole, coins), with the run started and two
// seconds in, past the start ramp.
struct LevelUnderWay {
    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    std::optional<GameBoot> game;

    explicit LevelUnderWay(bool gles) {
        GameBootDef def = bench::BootDef(store, "High");
        def.gles = gles;
        LocalDataManager::SetLocalData(LocalDataType::Level, 3);
        game.emplace(def);
        Tick(false);
        Start();
    }
    void Start() {
        GameManager::Instance->SetState(GameManager::E_State::GAME);
        for (int i = 0; i < 120; ++i) {
            Tick(false);
        }
    }
    // One frame; a finished run (back at the menu) is started again outside the measured time.
    void Tick(bool draw) {
        engine::Screen::SetDrawing(draw);
        game->scene().Tick(bench::kFrameDt);
        engine::Screen::SetDrawing(false);
    }
    bool RunOver() const { return GameManager::Instance->State() != GameManager::E_State::GAME; }
};

void Measure(benchmark::State& state, bool draw, bool gles) {
    if (gles && !test::HasGl()) {
        state.SkipWithError("no GL ES context");
        return;
    }
    engine::LogCapture quiet;
    LevelUnderWay level(gles);
    std::vector<uint8_t> rgb;
    int w = 0;
    int h = 0;
    for (auto _ : state) {
        level.Tick(draw);
        if (gles || level.RunOver()) {
            state.PauseTiming();
            if (gles) {
                engine::Screen::Capture(rgb, w, h);  // wait for the GPU outside the measured time
            }
            if (level.RunOver()) {
                level.Start();
            }
            state.ResumeTiming();
        }
    }
    if (draw) {
        const engine::RenderStats& stats = level.game->renderer().LastStats();
        state.counters["drawCalls"] = stats.drawCalls;
        state.counters["triangles"] = stats.triangles;
    }
    state.counters["objects"] = level.game->scene().objectCount();
}

void BM_FrameUpdate(benchmark::State& state) {
    Measure(state, false, false);
}
BENCHMARK(BM_FrameUpdate)->Unit(benchmark::kMicrosecond);

void BM_FrameUpdateAndSubmitNull(benchmark::State& state) {
    Measure(state, true, false);
}
BENCHMARK(BM_FrameUpdateAndSubmitNull)->Unit(benchmark::kMicrosecond);

void BM_FrameUpdateAndRenderGles(benchmark::State& state) {
    Measure(state, true, true);
}
BENCHMARK(BM_FrameUpdateAndRenderGles)->Unit(benchmark::kMicrosecond);

}  // namespace
