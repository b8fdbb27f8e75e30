// Steady-state steps allocate nothing: counts every operator new and every Bullet allocation while a
// world with moving kinematic bodies, a resting body and an occupied trigger keeps stepping.
#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/engine/physics/PhysicsFixture.h"

namespace {

std::atomic<bool> g_Counting{false};
std::atomic<long> g_Allocations{0};

// A place for a debugger's breakpoint when the count is not zero.
[[gnu::noinline]] void CountAllocation() {
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
}

void* Counted(size_t size) {
    if (g_Counting.load(std::memory_order_relaxed)) {
        CountAllocation();
    }
    return std::malloc(size == 0 ? 1 : size);
}

void* BulletAlloc(size_t size) {
    return Counted(size);
}
void BulletFree(void* p) {
    std::free(p);
}

}  // namespace

// These replace the global allocation functions, so free() does pair with this operator new.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t size) {
    if (void* p = Counted(size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](size_t size) {
    if (void* p = Counted(size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}

using namespace engine;
using test::Motion;

namespace {

class AllocationTest : public test::PhysicsFixture {};

TEST_F(AllocationTest, SteadyStepsAndRayCastsAllocateNothing) {
    btAlignedAllocSetCustom(BulletAlloc, BulletFree);
    Ground();
    std::vector<BoxCollider*> wall;
    for (int i = 0; i < 40; ++i) {
        wall.push_back(
            Make("Piece",
                 {static_cast<float>(i % 8) * 0.5f - 2.0f, 3.0f + static_cast<float>(i / 8) * 0.5f, 20.0f},
                 Motion::Kinematic, false, 11));
        wall.back()->size = glm::vec3(0.5f);
    }
    Make("Crate", {0.0f, 0.5f, 0.0f}, Motion::Dynamic);
    auto* zone = Make("Zone", {5.0f, 2.0f, 0.0f}, Motion::Static, true);
    zone->size = glm::vec3(2.0f);
    auto* runner = Make<CapsuleCollider>("Runner", {5.0f, 1.0f, 0.0f}, Motion::Kinematic);
    runner->gameObject().AddComponent<test::PhysicsRecorder>()->calls.reserve(16);
    Step(200);  // settle: pairs found, buffers grown, the crate asleep
    ASSERT_EQ(world.triggerPairCount(), 1);

    RaycastHit hit;
    int hits = 0;
    auto frame = [&](int i) {
        for (auto* piece : wall) {
            piece->transform().localPosition.z -= 0.01f;  // the wall drifts towards the runner
        }
        runner->transform().localPosition.x = 5.0f + 0.1f * static_cast<float>(i % 5);
        Step();
        hits += world.Raycast({0.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 10.0f, LayerMask::everything, &hit);
    };
    for (int i = 0; i < 50; ++i) {
        frame(i);  // Bullet grows its traversal stacks on first use
    }
    g_Allocations = 0;
    g_Counting = true;
    for (int i = 0; i < 100; ++i) {
        frame(i);
    }
    g_Counting = false;
    EXPECT_EQ(g_Allocations.load(), 0);
    EXPECT_EQ(hits, 150);
    EXPECT_EQ(world.triggerPairCount(), 1);
}

}  // namespace
