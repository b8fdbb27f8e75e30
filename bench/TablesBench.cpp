// Start-up cost of the game data: reading and parsing the ten shipped tables and building the query
// lists, as the game manager does on its first frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Resources.h"
#include "game/data/Csv.h"
#include "game/data/CsvUtils.h"
#include "game/data/GlobalCsv.h"
#include "game/data/TableError.h"

namespace {

void BM_LoadTenTables(benchmark::State& state) {
    engine::Resources::MountText("data/", CONTOUR_BENCH_CONTENT_DIR, ".csv");
    try {
        for (auto _ : state) {
            auto csv = std::make_unique<Csv>();
            CsvUtils::Load(csv.get());
            GlobalCsv::Load(csv.get());
            benchmark::DoNotOptimize(csv.get());
            CsvUtils::Reset();
            GlobalCsv::Reset();
        }
    } catch (const TableError& e) {
        state.SkipWithError(e.what());
    }
    engine::Resources::UnmountAll();
}
BENCHMARK(BM_LoadTenTables)->Unit(benchmark::kMicrosecond);

}  // namespace
