// Whole drawn frames of the game on the headless GL ES surface (720 x 1280, Mesa): a frame of a run at
// the sprint on the High and on the Worst tier, a frame of the start menu, and cold start-up to the
// first frame drawn and finished. Each drawn frame is waited for (the read-back) inside the measured
// time, as a present would; the reported phase times come from the frame profiler.
//   build/release/bench/contour_bench --benchmark_filter='SprintFrame|StartMenuFrame|FirstDrawnFrame'
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "apps/common/GameBoot.h"
#include "bench/BenchBoot.h"
#include "bench/BenchClock.h"
#include "engine/app/Heap.h"
#include "engine/core/FrameProfiler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/GlesRenderer.h"
#include "engine/render/Renderer.h"
#include "game/flow/GameManager.h"
#include "game/progress/LocalDataManager.h"
#include "game/progress/LocalDataType.h"
#include "game/runner/Player.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/bot/RunBot.h"

namespace {

using Phase = engine::FrameProfiler::Phase;

// The booted game on a fresh save, played by the perfect bot, every frame drawn with GL ES.
struct DrawnGame {
    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    std::optional<GameBoot> game;
    test::RunBot bot{test::RunBot::Mode::Perfect, 1, 1 << 30};
    std::vector<uint8_t> rgb;

    DrawnGame(const char* quality, int level) {
        GameBootDef def = bench::BootDef(store, quality);
        def.gles = true;
        LocalDataManager::SetLocalData(LocalDataType::Level, level);
        game.emplace(def);
    }
    ~DrawnGame() { engine::Input::Reset(); }
    // One frame: the bot's touch, the tick, drawing, and the wait for the pixels.
    void Frame(bool play) {
        engine::Input::BeginFrame();
        if (play) {
            bot.BeforeFrame();
        }
        engine::Screen::SetDrawing(true);
        engine::FrameProfiler::BeginFrame();
        game->scene().Tick(bench::kFrameDt);
        int w = 0;
        int h = 0;
        {
            engine::FrameProfiler::Scope present(Phase::Present);
            engine::Screen::Capture(rgb, w, h);
        }
        engine::FrameProfiler::EndFrame();
        if (play) {
            bot.AfterFrame();
        }
    }
    static bool Sprinting() {
        const GameManager* manager = GameManager::Instance;
        const Player* player = manager != nullptr ? manager->player.Get() : nullptr;
        return player != nullptr && player->isRun && manager->State() == GameManager::E_State::GAME;
    }
};

// Sums the profiler's phases over the measured frames into counters (milliseconds per frame).
struct PhaseTotals {
    std::array<double, engine::FrameProfiler::kPhaseCount> ms{};
    double driverMs = 0.0;
    int frames = 0;
    void Add() {
        for (int p = 0; p < engine::FrameProfiler::kPhaseCount; ++p) {
            ms[static_cast<size_t>(p)] += engine::FrameProfiler::LastMilliseconds(static_cast<Phase>(p));
        }
        driverMs += engine::FrameProfiler::LastDriverMilliseconds();
        ++frames;
    }
    void Report(benchmark::State& state, const engine::Renderer& renderer) const {
        for (int p = 0; p < engine::FrameProfiler::kPhaseCount; ++p) {
            state.counters[std::string(engine::FrameProfiler::Name(static_cast<Phase>(p))) + "Ms"] =
                ms[static_cast<size_t>(p)] / std::max(frames, 1);
        }
        // Of renderMs, the time inside the driver's draw calls.
        state.counters["driverMs"] = driverMs / std::max(frames, 1);
        state.counters["drawCalls"] = renderer.LastStats().drawCalls;
        state.counters["triangles"] = renderer.LastStats().triangles;
    }
};

void SprintFrame(benchmark::State& state, const char* quality) {
    if (!test::HasGl()) {
        state.SkipWithError("no GL ES context");
        return;
    }
    engine::LogCapture quiet;
    DrawnGame drawn(quality, 3);
    // Frames are not drawn on the way: only the sprint is.
    auto toSprint = [&] {
        for (int i = 0; i < 60 * 240 && !DrawnGame::Sprinting(); ++i) {
            engine::Input::BeginFrame();
            drawn.bot.BeforeFrame();
            engine::Screen::SetDrawing(false);
            drawn.game->scene().Tick(bench::kFrameDt);
            drawn.bot.AfterFrame();
        }
        return DrawnGame::Sprinting();
    };
    if (!toSprint()) {
        state.SkipWithError("the bot never reached a sprint");
        return;
    }
    engine::FrameProfiler::SetEnabled(true);
    PhaseTotals totals;
    for (auto _ : state) {
        drawn.Frame(true);
        totals.Add();
        if (!DrawnGame::Sprinting()) {
            state.PauseTiming();
            const bool again = toSprint();
            state.ResumeTiming();
            if (!again) {
                break;
            }
        }
    }
    engine::FrameProfiler::SetEnabled(false);
    totals.Report(state, drawn.game->renderer());
}

void BM_SprintFrame_High(benchmark::State& state) {
    SprintFrame(state, "High");
}
BENCHMARK(BM_SprintFrame_High)->Unit(benchmark::kMillisecond);

void BM_SprintFrame_Worst(benchmark::State& state) {
    SprintFrame(state, "Worst");
}
BENCHMARK(BM_SprintFrame_Worst)->Unit(benchmark::kMillisecond);

// The start menu idling (the runner in its idle pose, the ready view, the menu's UI), nothing touched.
void BM_StartMenuFrame(benchmark::State& state) {
    if (!test::HasGl()) {
        state.SkipWithError("no GL ES context");
        return;
    }
    engine::LogCapture quiet;
    DrawnGame drawn("High", 3);
    for (int i = 0; i < 120; ++i) {
        drawn.Frame(false);
    }
    engine::FrameProfiler::SetEnabled(true);
    PhaseTotals totals;
    for (auto _ : state) {
        drawn.Frame(false);
        totals.Add();
    }
    engine::FrameProfiler::SetEnabled(false);
    totals.Report(state, drawn.game->renderer());
}
BENCHMARK(BM_StartMenuFrame)->Unit(benchmark::kMillisecond);

// The reference: a frame that only clears the screen to a solid colour and waits for it, on the same
// surface (no objects, no UI).
void BM_EmptyClearFrame(benchmark::State& state) {
    if (!test::HasGl()) {
        state.SkipWithError("no GL ES context");
        return;
    }
    engine::LogCapture quiet;
    engine::Scene scene;
    engine::GlesRenderer renderer(scene);
    auto* camera = scene.CreateObject("Camera")->AddComponent<engine::Camera>();
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->isMain = true;
    std::vector<uint8_t> rgb;
    for (auto _ : state) {
        engine::Screen::SetDrawing(true);
        scene.Tick(bench::kFrameDt);
        int w = 0;
        int h = 0;
        engine::Screen::Capture(rgb, w, h);
    }
    state.counters["drawCalls"] = renderer.LastStats().drawCalls;
    // Run alone (--benchmark_filter=EmptyClearFrame), this is what a process that only makes the GL
    // surface and clears it holds: the floor under the game's resident set on this driver.
    const engine::Heap::Usage memory = engine::Heap::Read();
    state.counters["rssMB"] = memory.rssMB;
    state.counters["rssFileMB"] = memory.rssFileMB;
    state.counters["heapMB"] = memory.heapMB;
}
BENCHMARK(BM_EmptyClearFrame)->Unit(benchmark::kMillisecond);

// From nothing to the first frame drawn and finished: the save, the text assets, the templates, the
// scene, its first tick (tables, pools, first track) drawn by GL ES, and the wait for its pixels. The
// GL surface itself is made once per process (Mesa's own start-up is outside).
void BM_StartupToFirstDrawnFrame(benchmark::State& state) {
    if (!test::HasGl()) {
        state.SkipWithError("no GL ES context");
        return;
    }
    engine::LogCapture quiet;
    std::vector<uint8_t> rgb;
    for (auto _ : state) {
        auto store = engine::PreferenceStore::OpenInMemory();
        GameBootDef def = bench::BootDef(store);
        def.gles = true;
        std::optional<GameBoot> game(def);
        engine::Screen::SetDrawing(true);
        game->scene().Tick(bench::kFrameDt);
        int w = 0;
        int h = 0;
        engine::Screen::Capture(rgb, w, h);
        state.PauseTiming();  // the teardown is not start-up
        game.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToFirstDrawnFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
