// Tweens in a busy UI frame: a few hundred position, scale, rotation and alpha tweens of every style
// (Once ones replayed from their finish callbacks) and a running sequence, ticked on a plain scene.
#include <benchmark/benchmark.h>

#include <vector>

#include <glm/glm.hpp>

#include "bench/BenchClock.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenRotation.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UITweenSequence.h"
#include "engine/ui/UIWidget.h"
#include "tests/support/alloc/AllocationCounter.h"

namespace {

// A scene with four tweens on each of perKind items, so arguments of 25 and 100 give 100 and 400
// tweens, plus one sequence moving a separate object.
struct TweenFrame {
    engine::Scene scene;
    int tweens = 0;

    explicit TweenFrame(int perKind) {
        // The clock is static and outlives the scene, so it is reset here and again in the
        // destructor to keep one run from affecting the next.
        engine::Time::Reset();
        using Style = engine::UITweener::Style;
        const Style styles[] = {Style::Once, Style::Loop, Style::PingPong};
        for (int i = 0; i < perKind; ++i) {
            engine::GameObject* o = scene.CreateObject("item");
            o->AddComponent<engine::UIWidget>();
            // Durations run from 0.30 to 0.79 seconds and repeat after 50 items, which spreads the
            // finishes over many frames.
            const float seconds = 0.3f + 0.01f * static_cast<float>(i % 50);
            engine::UITweener* made[] = {
                engine::TweenPosition::Begin(*o, seconds, glm::vec3(100.0f, 50.0f, 0.0f)),
                engine::TweenScale::Begin(*o, seconds, glm::vec3(2.0f)),
                engine::TweenRotation::Begin(*o, seconds, glm::vec3(0.0f, 0.0f, 360.0f)),
                engine::TweenAlpha::Begin(*o, seconds, 0.0f),
            };
            for (engine::UITweener* t : made) {
                // The running count picks style, ease and time mode, a mix that repeats every six
                // tweens. Tween 4, for example, is a Loop with ease 4 that ignores the time scale.
                t->style = styles[tweens % 3];
                t->method = static_cast<engine::TweenEase>(tweens % 6);
                t->ignoreTimeScale = (tweens % 2) == 0;
                t->AddOnFinished([t] { t->Toggle(); });
                ++tweens;
            }
        }
        // A long sequence so one is always running.
        engine::GameObject* coin = scene.CreateObject("coin");
        auto* seq = scene.CreateObject("host")->AddComponent<engine::UITweenSequence>();
        // Each leg takes 0.5 + 0.1 + 0.2 = 0.8 seconds, so the thousand legs last 800 seconds of
        // scene time.
        for (int leg = 0; leg < 1000; ++leg) {
            seq->AppendMove(*coin, glm::vec3(static_cast<float>(leg % 7), 0.0f, 0.0f), 0.5f)
                .AppendInterval(0.1f)
                .AppendScale(*coin, glm::vec3(static_cast<float>(leg % 3)), 0.2f);
        }
    }
    ~TweenFrame() { engine::Time::Reset(); }
};

void BM_TweenBusyFrame(benchmark::State& state) {
    TweenFrame frame(static_cast<int>(state.range(0)));
    for (int i = 0; i < 120; ++i) {
        frame.scene.Tick(bench::kFrameDt);  // every tween has started and finished at least once
    }
    // Opened after the warm-up, so allocations made on first use are not counted against the
    // measured frames.
    const test::AllocationScope allocations;
    int64_t frames = 0;
    for (auto _ : state) {
        frame.scene.Tick(bench::kFrameDt);
        ++frames;
    }
    const double made = static_cast<double>(allocations.Made());
    state.counters["tweens"] = static_cast<double>(frame.tweens);
    state.counters["allocs/frame"] = made / static_cast<double>(frames > 0 ? frames : 1);
}
BENCHMARK(BM_TweenBusyFrame)->Arg(25)->Arg(100);

}  // namespace
