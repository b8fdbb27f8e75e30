// Steady state of a run: evaluating, projecting and following the track curve allocate nothing, and
// rebuilding a curve of the same size reuses its storage.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/spline/SplineComputer.h"
#include "engine/spline/SplineFollower.h"
#include "tests/engine/spline/TrackShapes.h"
#include "tests/support/alloc/AllocationCounter.h"

namespace {

using AllocationCounter = test::AllocationScope;

TEST(SplineAllocationTest, TheCounterSeesAllocations) {
    AllocationCounter counter;
    std::vector<glm::vec3> grown;
    grown.reserve(64);
    grown.push_back(glm::vec3(1.0f));
    // The buffer handed to code the optimiser cannot see, so it may not take the allocation away (clang
    // does at -O2).
    asm volatile("" : : "r"(grown.data()) : "memory");
    EXPECT_EQ(static_cast<int>(counter.Made()), 1);
    EXPECT_EQ(grown.size(), 1u);
}

TEST(SplineAllocationTest, EvaluationAndFollowingAllocateNothing) {
    engine::Time::Reset();
    engine::Scene scene;
    auto* curve = scene.CreateObject("path")->AddComponent<engine::SplineComputer>();
    curve->SetPrecision(0.95);
    // Building the curve may allocate, so all set-up comes before the counter starts.
    curve->SetPoints(test::LongTrack());
    auto* follower = scene.CreateObject("runner")->AddComponent<engine::SplineFollower>();
    follower->spline = curve;
    follower->followSpeed = 8.0f;
    engine::Time::BeginFrame(0.02f);

    AllocationCounter counter;
    // Adding every result to a sum that is checked at the end keeps the calls from being optimised
    // away and also catches NaN or infinity.
    double sum = 0.0;
    for (int i = 0; i <= 1000; ++i) {
        const engine::SplineSample s = curve->Evaluate(i / 1000.0);
        sum += s.position.x + s.rotation().w;
        sum += curve->Project(s.position + glm::vec3(0.3f, 0.0f, 0.0f));
        sum += curve->Travel(s.percent, 2.5);
    }
    for (int frame = 0; frame < 100; ++frame) {
        // Update is called directly rather than through a scene tick, so only the follower's own
        // work is counted. All frames use the time step set once above.
        follower->Update();
    }
    follower->SetPercent(0.4);
    EXPECT_EQ(static_cast<int>(counter.Made()), 0);
    EXPECT_GT(follower->GetPercent(), 0.0);
    EXPECT_TRUE(std::isfinite(sum));
}

TEST(SplineAllocationTest, RebuildingACurveOfTheSameSizeReusesItsStorage) {
    engine::Scene scene;
    auto* curve = scene.CreateObject("path")->AddComponent<engine::SplineComputer>();
    curve->SetPrecision(0.95);
    std::vector<glm::vec3> points = test::LongTrack();
    curve->SetPoints(points);
    for (glm::vec3& p : points) {
        // Only positions change; the number of points stays the same, which is the condition for
        // reusing the storage.
        p.x += 1.0f;
    }
    AllocationCounter counter;
    curve->SetPoints(points);
    EXPECT_EQ(static_cast<int>(counter.Made()), 0);
    // The start must be the shifted point, which shows that the second SetPoints really rebuilt
    // the curve and didn't save allocations by skipping the work.
    EXPECT_EQ(curve->EvaluatePosition(0.0), points.front());
}

}  // namespace
