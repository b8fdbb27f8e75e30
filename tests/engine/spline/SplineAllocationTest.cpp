// Steady state of a run: evaluating, projecting and following the track curve allocate nothing, and
// rebuilding a curve of the same size reuses its storage.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/spline/SplineComputer.h"
#include "engine/spline/SplineFollower.h"
#include "tests/engine/spline/TrackShapes.h"

namespace {

std::atomic<bool> g_Counting{false};
std::atomic<int> g_Allocations{0};

void* Allocate(std::size_t size) {
    if (g_Counting.load(std::memory_order_relaxed)) {
        g_Allocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

// Counts the heap allocations made while it lives.
class AllocationCounter {
public:
    AllocationCounter() {
        g_Allocations = 0;
        g_Counting = true;
    }
    ~AllocationCounter() { g_Counting = false; }
    int count() const { return g_Allocations.load(); }
};

}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

TEST(SplineAllocationTest, TheCounterSeesAllocations) {
    AllocationCounter counter;
    std::vector<glm::vec3> grown;
    grown.reserve(64);
    grown.push_back(glm::vec3(1.0f));
    EXPECT_EQ(counter.count(), 1);
    EXPECT_EQ(grown.size(), 1u);
}

TEST(SplineAllocationTest, EvaluationAndFollowingAllocateNothing) {
    engine::Time::Reset();
    engine::Scene scene;
    auto* curve = scene.CreateObject("path")->AddComponent<engine::SplineComputer>();
    curve->SetPrecision(0.95);
    curve->SetPoints(test::LongTrack());
    auto* follower = scene.CreateObject("runner")->AddComponent<engine::SplineFollower>();
    follower->spline = curve;
    follower->followSpeed = 8.0f;
    engine::Time::BeginFrame(0.02f);

    AllocationCounter counter;
    double sum = 0.0;
    for (int i = 0; i <= 1000; ++i) {
        const engine::SplineSample s = curve->Evaluate(i / 1000.0);
        sum += s.position.x + s.rotation().w;
        sum += curve->Project(s.position + glm::vec3(0.3f, 0.0f, 0.0f));
        sum += curve->Travel(s.percent, 2.5);
    }
    for (int frame = 0; frame < 100; ++frame) {
        follower->Update();
    }
    follower->SetPercent(0.4);
    EXPECT_EQ(counter.count(), 0);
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
        p.x += 1.0f;
    }
    AllocationCounter counter;
    curve->SetPoints(points);
    EXPECT_EQ(counter.count(), 0);
    EXPECT_EQ(curve->EvaluatePosition(0.0), points.front());
}

}  // namespace
