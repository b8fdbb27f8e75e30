// A frame of a run, logic and physics (no drawing): the booted game with the perfect bot playing level
// after level through the touch input, ticked at 60 Hz. Reports CPU time per frame and heap
// allocations: on average, and how many of the frames allocate at all.
//   build/release/bench/contour_bench --benchmark_filter=RunFrame
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>

#include "apps/common/GameBoot.h"
#include "bench/BenchBoot.h"
#include "bench/BenchClock.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/flow/GameManager.h"
#include "game/platform/Platform.h"
#include "game/platform/QualityManager.h"
#include "game/progress/LocalDataManager.h"
#include "game/progress/LocalDataType.h"
#include "tests/support/alloc/AllocationCounter.h"
#include "tests/support/bot/RunBot.h"

namespace {

void BM_RunFrame(benchmark::State& state) {
    engine::LogCapture quiet;
    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    std::optional<GameBoot> game(bench::BootDef(store, "High"));
    LocalDataManager::SetLocalData(LocalDataType::Level, static_cast<int>(state.range(0)));
    engine::Screen::SetDrawing(false);
    test::RunBot bot(test::RunBot::Mode::Perfect, 1, 1 << 30);
    auto frame = [&] {
        engine::Input::BeginFrame();
        bot.BeforeFrame();
        game->scene().Tick(bench::kFrameDt);
        bot.AfterFrame();
    };
    // Into the first run, past the start ramp: pools, the first track and the runner are made.
    for (int i = 0; i < 400; ++i) {
        frame();
    }
    uint64_t allocations = 0;
    int64_t allocatingFrames = 0;
    int64_t runFrames = 0;
    for (auto _ : state) {
        const bool running = GameManager::Instance->State() == GameManager::E_State::GAME;
        test::AllocationScope scope;
        frame();
        const uint64_t made = scope.Made();
        if (running) {
            ++runFrames;
            allocations += made;
            allocatingFrames += made > 0 ? 1 : 0;
        }
    }
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations) /
                                                        static_cast<double>(std::max<int64_t>(runFrames, 1)));
    state.counters["allocatingFrames%"] = benchmark::Counter(
        100.0 * static_cast<double>(allocatingFrames) / static_cast<double>(std::max<int64_t>(runFrames, 1)));
    state.counters["levels"] = static_cast<double>(bot.results().size());
    engine::Input::Reset();
    engine::Screen::SetDrawing(true);
}
BENCHMARK(BM_RunFrame)->Arg(3)->Arg(9)->Iterations(6000)->Unit(benchmark::kMicrosecond);

}  // namespace
