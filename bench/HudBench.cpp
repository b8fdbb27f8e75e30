// The coin counter's flight: ShowCoin of a result-sized sum (18 coins) and every frame until the last
// coin has landed and the number has counted up, on a plain scene.
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>

#include "bench/BenchClock.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/UIFont.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "game/platform/QualityManager.h"
#include "game/ui/screens/MoneyItem.h"

namespace {

void BM_CoinFlight(benchmark::State& state) {
    engine::Time::Reset();
    QualityManager::Force(Quality::High);
    engine::Resources::MountFiles("fonts/", engine::UIFont::kDesktopDirectory);  // labels in DejaVu
    engine::Scene scene;
    engine::GameObject* counter = scene.CreateObject("moneyItem");
    counter->transform().localPosition = glm::vec3(220.0f, 560.0f, 0.0f);
    auto* item = counter->AddComponent<MoneyItem>();
    item->coinSprite = counter->CreateChild("coinSprite")->AddComponent<engine::UISprite>();
    item->coinLabel = counter->CreateChild("coinLabel")->AddComponent<engine::UILabel>();
    engine::GameObject* start = scene.CreateObject("start");
    int frames = 0;
    for (auto _ : state) {
        item->ShowCoin(start, 1000, 400, false);
        do {
            scene.Tick(bench::kFrameDt);
            ++frames;
        } while (!item->coins.empty() || item->coin_change_time > 0.0f);
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    scene.Clear();
    QualityManager::Reset();
    engine::Time::Reset();
}
BENCHMARK(BM_CoinFlight)->Unit(benchmark::kMicrosecond);

}  // namespace
