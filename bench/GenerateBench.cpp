// Track builds on the real content: a designed level, the rebuild of a stored composed level (a retry),
// and composing a new level each time; each reports the heap allocations one build makes.
//   build/release/bench/contour_bench --benchmark_filter=Generate
#include "tests/support/alloc/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "apps/common/GameBoot.h"
#include "bench/BenchBoot.h"
#include "content/track/TrackContent.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/flow/GameManager.h"
#include "game/platform/Platform.h"
#include "game/platform/QualityManager.h"
#include "game/progress/LocalDataManager.h"
#include "game/track/WorldGenerator.h"

namespace {

class Game {
public:
    Game() : m_Store(engine::PreferenceStore::OpenInMemory()) {
        content::TrackContent::Register();
        m_Boot = std::make_unique<GameBoot>(bench::BootDef(m_Store, "Medium"));
        m_Boot->scene().Tick(1.0f / 60.0f);  // start-up: tables, pools, the first track
    }
    WorldGenerator& world() { return *GameManager::Instance->worldGenerator; }
    engine::Scene& scene() { return m_Boot->scene(); }
    bool HasTrackContent() const { return engine::Resources::Load("Part/Point_Start") != nullptr; }

private:
    engine::PreferenceStore m_Store;
    std::unique_ptr<GameBoot> m_Boot;
};

// Runs `build` per iteration; the frame after it (which destroys a designed level's old paragraph
// instances) is not timed. Reports the mean allocations of one build.
template <class Build>
void Measure(benchmark::State& state, Game& game, Build build) {
    uint64_t allocations = 0;
    int64_t walls = 0;
    for (auto _ : state) {
        test::AllocationScope scope;
        build();
        allocations += scope.Made();
        state.PauseTiming();
        walls = static_cast<int64_t>(game.world().doorList.size());
        game.scene().Tick(0.0f);
        state.ResumeTiming();
    }
    state.counters["allocs/build"] = benchmark::Counter(
        static_cast<double>(allocations) / static_cast<double>(std::max<int64_t>(1, state.iterations())));
    state.counters["walls"] = static_cast<double>(walls);
}

void BM_GenerateDesignedLevel(benchmark::State& state) {
    engine::LogCapture quiet;
    Game game;
    if (!game.HasTrackContent()) {
        state.SkipWithError("no track content registered");
        return;
    }
    LocalDataManager::SetLocalData(LocalDataType::Level, 3);
    game.world().Generate(3);  // warm the pools and lists
    Measure(state, game, [&game] { game.world().Generate(3); });
}
BENCHMARK(BM_GenerateDesignedLevel)->Unit(benchmark::kMicrosecond);

void BM_GenerateStoredComposedLevel(benchmark::State& state) {
    engine::LogCapture quiet;
    Game game;
    if (!game.HasTrackContent()) {
        state.SkipWithError("no track content registered");
        return;
    }
    LocalDataManager::SetLocalData(LocalDataType::Level, 9);
    game.world().Generate(9);  // composes and stores level 9
    game.world().Generate(9);  // grows the lists to this layout
    Measure(state, game, [&game] { game.world().Generate(9); });
}
BENCHMARK(BM_GenerateStoredComposedLevel)->Unit(benchmark::kMicrosecond);

void BM_GenerateNewComposedLevel(benchmark::State& state) {
    engine::LogCapture quiet;
    Game game;
    if (!game.HasTrackContent()) {
        state.SkipWithError("no track content registered");
        return;
    }
    int level = 9;
    for (int i = 0; i < 20; ++i) {  // grow pools and lists over many layouts first
        level = level == 9 ? 13 : 9;
        LocalDataManager::SetLocalData(LocalDataType::Level, level);
        game.world().Generate(level);
    }
    Measure(state, game, [&game, &level] {
        level = level == 9 ? 13 : 9;  // the stored layout is never this level's: compose afresh
        LocalDataManager::SetLocalData(LocalDataType::Level, level);
        game.world().Generate(level);
    });
}
BENCHMARK(BM_GenerateNewComposedLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
