// The effects' per-frame cost: the busiest moment of a run (four speed lines, the sprint, a burst, a
// pass effect and three coin sparkles playing at once) stepped as the scene does each frame, and the
// heap allocations of a replay (counted; expected zero).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchClock.h"
#include "content/fx/FxContent.h"
#include "content/fx/FxParticles.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "tests/support/alloc/AllocationCounter.h"

namespace {

struct BusyFrame {
    engine::Scene scene;
    std::vector<content::FxParticles*> emitters;
    int pieces = 0;

    BusyFrame() {
        content::FxContent::Register();
        const char* paths[] = {"Fx/FX_jueSeSuDuXian", "Fx/FX_jueSeSuDuXian", "Fx/FX_jueSeSuDuXian",
                               "Fx/FX_jueSeSuDuXian", "Fx/FX_Sprint",        "Fx/FX_baoPo",
                               "Fx/FX_Door3",         "Fx/FX_coin",          "Fx/FX_coin",
                               "Fx/FX_coin"};
        for (const char* path : paths) {
            engine::GameObject* fx = scene.Instantiate(*engine::Resources::Load(path));
            fx->GetComponentsInChildren(emitters, true);
        }
        for (auto* e : emitters) {
            pieces += e->pieceCount();
        }
    }

    void Step() {
        for (auto* e : emitters) {
            if (!e->playing()) {
                e->Restart();  // keep the one-shot effects busy
            }
            e->Simulate(bench::kFrameDt);
        }
    }
};

void BM_FxBusyFrame(benchmark::State& state) {
    engine::LogCapture quiet;
    BusyFrame frame;
    for (int i = 0; i < 120; ++i) {
        frame.Step();  // a first play of everything
    }
    const test::AllocationScope allocations;
    int64_t frames = 0;
    for (auto _ : state) {
        frame.Step();
        ++frames;
    }
    const double made = static_cast<double>(allocations.Made());
    state.counters["pieces"] = static_cast<double>(frame.pieces);
    state.counters["allocs/frame"] = made / static_cast<double>(frames > 0 ? frames : 1);
    engine::Resources::ClearPrefabs();
}
BENCHMARK(BM_FxBusyFrame);

}  // namespace
