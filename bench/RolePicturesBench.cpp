// The start-up cost of the role pictures: the twelve models built, posed, drawn offscreen, read back
// and turned into the coloured and grey textures (the frames it spans included).
#include <benchmark/benchmark.h>

#include "content/actors/RoleModels.h"
#include "content/ui/RolePictures.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/GlesRenderer.h"
#include "game/ui/shell/ShellManager.h"
#include "tests/support/HeadlessApp.h"

namespace {

void BM_RolePicturesRender(benchmark::State& state) {
    engine::LogCapture quiet;
    if (!test::HasGl()) {
        state.SkipWithError("no GL ES context");
        return;
    }
    content::RoleModels::Register();
    engine::Scene scene;
    engine::GlesRenderer renderer(scene);
    ShellManager* shell = scene.CreateObject("UIRoot")->AddComponent<ShellManager>();
    shell->SetEnabled(false);
    engine::Screen::SetDrawing(false);
    int frames = 0;
    for (auto _ : state) {
        shell->shopRoleArry.clear();
        engine::Ref<content::ui::RolePictures> pictures(content::ui::RolePictures::Place(scene));
        frames = 0;
        while (pictures && frames < 10) {
            scene.Tick(1.0f / 60.0f);
            ++frames;
        }
        benchmark::DoNotOptimize(shell->shopRoleArry.data());
    }
    state.counters["frames"] = frames;
    state.counters["pictures"] = static_cast<double>(shell->shopRoleArry.size());
}
BENCHMARK(BM_RolePicturesRender)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
