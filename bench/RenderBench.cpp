// Render submission cost on a run-like scene: 120 static track pieces, 12 walls of 30 pieces and a
// 20-part runner, drawn headless at 720 x 1280 by the GL ES renderer (and by the null renderer for the
// bookkeeping alone). Reports CPU ms per frame of submission, draw calls, triangles and allocations.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/GlesRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSettings.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/alloc/AllocationCounter.h"

namespace {

// Builds a run-like scene in code and times how long a renderer takes to submit it. RenderRun is
// written once for both renderer types: it sets the shadow switch, builds the scene, warms up,
// then turns the runner's limbs and renders on each pass. The shadow switch and the skybox are
// static settings, the second set by the scene's constructor, and RenderRun puts both back at the
// end.
struct RunScene {
    engine::Scene scene;
    // Borrowed pointers in creation order; the scene owns the objects. Animate uses the index to
    // give each limb its own angle.
    std::vector<engine::GameObject*> runnerParts;

    RunScene() {
        engine::GameObject* cam = scene.CreateObject("Main Camera");
        cam->transform().localPosition = {0, 4.5f, -7};
        cam->transform().SetLocalEulerAngles({18, 0, 0});
        auto* camera = cam->AddComponent<engine::Camera>();
        camera->isMain = true;
        camera->farClipPlane = 200;
        engine::GameObject* sun = scene.CreateObject("Sun");
        sun->transform().SetLocalEulerAngles({50, -30, 0});
        sun->AddComponent<engine::Light>();
        auto sky = engine::Material::Create("Custom/Sky");
        engine::RenderSettings::skybox = sky;

        // A track piece: road slab, two kerbs and a post, merged like the content does it.
        std::shared_ptr<const engine::Mesh> slab = engine::Mesh::Box({4, 0.5f, 3}, {0.85f, 0.82f, 0.78f, 1});
        std::shared_ptr<const engine::Mesh> kerb = engine::Mesh::Box({0.3f, 0.4f, 3}, {1, 1, 1, 1});
        std::shared_ptr<const engine::Mesh> post = engine::Mesh::Cylinder(0.15f, 2, 6, {0.4f, 0.3f, 0.2f, 1});
        // Four parts, with the kerb mesh used on both sides, are combined into one mesh, so a
        // track piece needs a single renderer.
        const engine::Mesh::Part parts[] = {
            {slab, glm::mat4(1.0f)},
            {kerb, glm::translate(glm::mat4(1.0f), {-2.1f, 0.4f, 0})},
            {kerb, glm::translate(glm::mat4(1.0f), {2.1f, 0.4f, 0})},
            {post, glm::translate(glm::mat4(1.0f), {2.4f, 1.0f, 0})},
        };
        std::shared_ptr<const engine::Mesh> piece = engine::Mesh::Combine(parts);
        // Three separate materials from the same shader, dealt out in turn: each gets 40 of the
        // 120 pieces, and neighbours never share one.
        std::vector<std::shared_ptr<engine::Material>> road;
        for (int i = 0; i < 3; ++i) {
            road.push_back(engine::Material::Create("Mobile/CustomDiffuse"));
        }
        engine::GameObject* track = scene.CreateObject("Track");
        for (int i = 0; i < 120; ++i) {
            engine::GameObject* o = scene.CreateObject("Part", track);
            // The step of 3 matches the slab's depth. The last piece lies at z 357, well past the
            // camera's far plane of 200, so culling has something to reject.
            o->transform().localPosition = {0, -0.25f, i * 3.0f};
            auto* r = o->AddComponent<engine::MeshRenderer>(piece, road[static_cast<size_t>(i % 3)]);
            // Only the track pieces are marked static; the wall pieces and the limbs are not.
            r->isStatic = true;
        }
        std::shared_ptr<const engine::Mesh> brick = engine::Mesh::Box({0.95f, 0.95f, 0.5f});
        std::vector<std::shared_ptr<engine::Material>> walls;
        for (int i = 0; i < 4; ++i) {
            walls.push_back(engine::Material::Create("Custom/HoleWall"));
        }
        for (int w = 0; w < 12; ++w) {
            engine::GameObject* wall = scene.CreateObject("Wall", track);
            wall->transform().localPosition = {0, 0, 15.0f + w * 12.0f};
            for (int p = 0; p < 30; ++p) {
                engine::GameObject* o = scene.CreateObject("Piece", wall);
                // Six columns by five rows; p / 6 is meant as integer division. Piece 0 sits at
                // (-2.5, 0.5) and piece 29, in column 5 and row 4, at (2.5, 4.5).
                o->transform().localPosition = {(p % 6) - 2.5f, (p / 6) * 1.0f + 0.5f, 0};
                // One material per wall, so the twelve walls share four materials, three walls (90
                // pieces) to each.
                o->AddComponent<engine::MeshRenderer>(brick, walls[static_cast<size_t>(w % 4)]);
            }
        }
        std::shared_ptr<const engine::Mesh> limb = engine::Mesh::Box({0.25f, 0.5f, 0.25f});
        auto body = engine::Material::Create("Mobile/Diffuse");
        auto outline = engine::Material::Create("Unlit/Color");
        engine::GameObject* runner = scene.CreateObject("Runner");
        runner->transform().localPosition = {0, 0.5f, 2};
        for (int i = 0; i < 20; ++i) {
            engine::GameObject* o = scene.CreateObject("Bone", runner);
            o->transform().localPosition = {(i % 4) * 0.2f - 0.3f, (i / 4) * 0.35f, 0};
            // Limbs 0, 5, 10 and 15 get the outline material and the other sixteen the body one,
            // so the runner mixes two shaders.
            o->AddComponent<engine::MeshRenderer>(limb, i % 5 == 0 ? outline : body);
            runnerParts.push_back(o);
        }
    }

    // Gives every limb a new rotation for each frame, so the runner is never at rest. The angle is
    // 3 per frame plus 10 per limb: limb 5 in frame 2 stands at 6 + 50 = 56.
    void Animate(int frame) {
        for (size_t i = 0; i < runnerParts.size(); ++i) {
            runnerParts[i]->transform().SetLocalEulerAngles(
                {static_cast<float>(frame * 3 + static_cast<int>(i) * 10), 0, 0});
        }
    }
};

template <class R>
void RenderRun(benchmark::State& state) {
    const bool gl = std::is_same_v<R, engine::GlesRenderer>;
    // Leaves before any static setting is changed, so a skipped run has nothing to restore. The
    // null renderer goes on without a context.
    if (gl && !test::HasGl()) {
        state.SkipWithError("no GL ES context");
        return;
    }
    // Set from the benchmark argument before the renderer is constructed, so the warm-up frames
    // already run in the mode being measured.
    engine::RenderSettings::shadows = state.range(0) != 0;
    RunScene run;
    R renderer(run.scene);
    std::vector<uint8_t> rgb;
    int w = 0;
    int h = 0;
    for (int i = 0; i < 3; ++i) {  // programs, buffers and the stream buffers grow once
        renderer.Render();
    }
    engine::Screen::Capture(rgb, w, h);
    int frame = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        run.Animate(frame++);
        // Opened after Animate and read right after Render, so neither the animation nor the
        // capture below is counted. Animate does still fall in the measured time.
        test::AllocationScope scope;
        renderer.Render();
        allocations += scope.Made();
        if (gl) {
            // Wait for the GPU outside the measured time, so frames do not queue up.
            state.PauseTiming();
            engine::Screen::Capture(rgb, w, h);
            state.ResumeTiming();
        }
    }
    // Draw, triangle and visibility figures come from the last frame alone, while the allocations
    // are averaged over all passes.
    const engine::RenderStats& stats = renderer.LastStats();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["shadowDraws"] = stats.shadowDrawCalls;
    state.counters["triangles"] = stats.triangles;
    state.counters["visible"] = stats.visibleRenderers;
    state.counters["allocsPerFrame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    // Static settings outlast the scene, so they are put back for the benchmarks that follow.
    engine::RenderSettings::shadows = false;
    engine::RenderSettings::skybox.reset();
}

void BM_RenderRunGles(benchmark::State& state) {
    RenderRun<engine::GlesRenderer>(state);
}
void BM_RenderRunNull(benchmark::State& state) {
    RenderRun<engine::NullRenderer>(state);
}

BENCHMARK(BM_RenderRunGles)->Arg(0)->Arg(1)->ArgName("shadows")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderRunNull)->Arg(0)->Arg(1)->ArgName("shadows")->Unit(benchmark::kMillisecond);

}  // namespace
