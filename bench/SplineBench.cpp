// The track curve's costs: evaluating it each frame, projecting onto it, and rebuilding a curve of
// about 150 points as every track build does.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Scene.h"
#include "engine/spline/SplineComputer.h"

namespace {

// Straights with a point every 4 units, quarter turns of 4 chords, slopes: 145 points.
std::vector<glm::vec3> TrackPoints() {
    // The origin plus six passes of 10 + 4 + 4 + 2 + 4 points gives 1 + 6 * 24 = 145.
    std::vector<glm::vec3> points{glm::vec3(0.0f)};
    glm::vec3 at(0.0f), heading(0.0f, 0.0f, 1.0f);
    // Adds the points after the current position, which is already in the list: a length of 40
    // gives 10 points. The rise is spread evenly over them.
    auto straight = [&](float length, float rise) {
        const int count = static_cast<int>(length / 4.0f);
        const glm::vec3 start = at;
        for (int i = 1; i <= count; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(count);
            points.push_back(start + heading * (length * f) + glm::vec3(0.0f, rise * f, 0.0f));
        }
        at = points.back();
    };
    // Turns a quarter circle of radius 3 about a centre to the right (side 1) or left (side -1).
    // Heading +z with side 1 has its centre at +3 x, ends 3 units further along both x and z, and
    // leaves heading +x.
    auto turn = [&](float side) {
        const glm::vec3 right(heading.z, 0.0f, -heading.x);
        const glm::vec3 centre = at + right * (3.0f * side);
        const glm::vec3 from = at - centre;
        for (int i = 1; i <= 4; ++i) {
            const float a = side * 1.5707963f * static_cast<float>(i) / 4.0f;
            points.push_back(centre + glm::vec3(std::cos(a) * from.x + std::sin(a) * from.z, from.y,
                                                -std::sin(a) * from.x + std::cos(a) * from.z));
        }
        at = points.back();
        heading = right * side;
    };
    // Each pass turns one way and then back, so it ends heading +z again. Swapping the side every
    // pass moves x by +30 and then -30, so the track winds forward and doesn't cross itself.
    for (int i = 0; i < 6; ++i) {
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        straight(40.0f, 0.0f);
        turn(side);
        straight(16.0f, 0.0f);
        straight(8.0f, 1.0f);
        turn(-side);
    }
    return points;
}

void BM_SplineEvaluate(benchmark::State& state) {
    engine::Scene scene;
    auto* curve = scene.CreateObject("path")->AddComponent<engine::SplineComputer>();
    curve->SetPrecision(0.95);
    curve->SetPoints(TrackPoints());
    double percent = 0.0;
    for (auto _ : state) {
        // About 1618 steps make one lap. Subtracting 1 rather than restarting at 0 keeps the
        // remainder, so the next lap samples other places.
        percent += 0.000618;
        if (percent > 1.0) {
            percent -= 1.0;
        }
        benchmark::DoNotOptimize(curve->Evaluate(percent));
    }
    state.counters["points"] = curve->pointCount();
}
BENCHMARK(BM_SplineEvaluate);

void BM_SplineProject(benchmark::State& state) {
    engine::Scene scene;
    auto* curve = scene.CreateObject("path")->AddComponent<engine::SplineComputer>();
    curve->SetPrecision(0.95);
    curve->SetPoints(TrackPoints());
    double percent = 0.0;
    for (auto _ : state) {
        percent += 0.0618;
        if (percent > 1.0) {
            percent -= 1.0;
        }
        // Shifted about 0.57 units sideways, so the query point is not simply a point taken from
        // the curve.
        const glm::vec3 near = curve->EvaluatePosition(percent) + glm::vec3(0.4f, 0.0f, 0.4f);
        benchmark::DoNotOptimize(curve->Project(near));
    }
}
BENCHMARK(BM_SplineProject)->Unit(benchmark::kMicrosecond);

// SetPoints of the 145-point track at the given precision (x100): segments, tangents, the arc-length table.
void BM_SplineRebuild(benchmark::State& state) {
    engine::Scene scene;
    auto* curve = scene.CreateObject("path")->AddComponent<engine::SplineComputer>();
    curve->SetPrecision(static_cast<double>(state.range(0)) / 100.0);
    // Made once outside the loop, so the timing leaves out the building of the point list.
    const std::vector<glm::vec3> points = TrackPoints();
    for (auto _ : state) {
        curve->SetPoints(points);
        benchmark::DoNotOptimize(curve->CalculateLength());
    }
    state.counters["points"] = curve->pointCount();
    state.counters["samples/segment"] = curve->samplesPerSegment();
}
BENCHMARK(BM_SplineRebuild)->Arg(50)->Arg(95)->Unit(benchmark::kMicrosecond);

}  // namespace
