// Steady-state steps and pooled objects going out of and back into the simulation allocate nothing:
// counts every operator new and every Bullet allocation.
#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>

#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/support/alloc/AllocationCounter.h"

namespace {

std::atomic<long> g_BulletAllocations{0};  // allocations made through Bullet's allocator

void* BulletAlloc(size_t size) {
    g_BulletAllocations.fetch_add(1, std::memory_order_relaxed);
    test::AllocationCounter::Add();
    return std::malloc(size == 0 ? 1 : size);
}
void BulletFree(void* p) {
    std::free(p);
}

}  // namespace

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
    uint64_t made = 0;
    {
        const test::AllocationScope scope;
        for (int i = 0; i < 100; ++i) {
            frame(i);
        }
        made = scope.Made();
    }
    EXPECT_EQ(made, 0u);
    EXPECT_EQ(hits, 150);
    EXPECT_EQ(world.triggerPairCount(), 1);
}

// Counts the calls it gets, without the allocations of a log of names.
class GateCounter : public Component {
public:
    int roadEnters = 0, pieceEnters = 0, exits = 0;
    void OnTriggerEnter(Collider& other) override { ++(other.name() == "Road" ? roadEnters : pieceEnters); }
    void OnTriggerExit(Collider&) override { ++exits; }
};

// A pooled stretch of track as the pools hand it out: a wall of 30 kinematic pieces, the road under it
// and a trigger across the wall's bottom row, all taken out of the simulation and put back elsewhere.
class PoolCycleTest : public test::PhysicsFixture {
protected:
    static constexpr int kPieces = 30;
    static constexpr int kBottomRow = 5;

    void SetUp() override {
        PhysicsFixture::SetUp();
        wall = scene.CreateObject("Wall");
        for (int i = 0; i < kPieces; ++i) {
            GameObject* piece = wall->CreateChild("Piece");
            piece->SetLayer(11);
            piece->transform().localPosition = {-1.6f + 0.8f * static_cast<float>(i % 5),
                                                0.25f + 0.5f * static_cast<float>(i / 5), 0.0f};
            piece->AddComponent<Rigidbody>()->isKinematic = true;
            piece->AddComponent<BoxCollider>()->size = {0.8f, 0.5f, 0.3f};
        }
        road = scene.CreateObject("Road");
        road->AddComponent<BoxCollider>()->size = {4.0f, 1.0f, 40.0f};
        gate = scene.CreateObject("Gate");
        auto* volume = gate->AddComponent<BoxCollider>();
        volume->isTrigger = true;
        volume->size = {4.0f, 0.4f, 1.0f};  // through the road's top and the wall's bottom row
        counter = gate->AddComponent<GateCounter>();
        Place(0.0f);
        Step();
    }

    void Place(float z) {
        wall->transform().localPosition = {0.0f, 0.0f, z};
        road->transform().localPosition = {0.0f, -0.5f, z};
        gate->transform().localPosition = {0.0f, 0.1f, z};
    }
    void SetActive(bool active) {
        for (GameObject* o : {wall, road, gate}) {
            o->SetActive(active);
        }
    }
    // Out of the simulation and back in at z; the pools place some objects before activating them and
    // some after.
    void Cycle(int i) {
        const float z = 100.0f * static_cast<float>(i);
        SetActive(false);
        Step();
        if (i % 2 == 0) {
            Place(z);
            SetActive(true);
        } else {
            SetActive(true);
            Place(z);
        }
        Step();
    }

    GameObject* wall = nullptr;
    GameObject* road = nullptr;
    GameObject* gate = nullptr;
    GateCounter* counter = nullptr;
};

TEST_F(PoolCycleTest, DeactivatingAndActivatingAgainAllocatesNothing) {
    btAlignedAllocSetCustom(BulletAlloc, BulletFree);
    ASSERT_EQ(counter->roadEnters, 1);
    ASSERT_EQ(counter->pieceEnters, kBottomRow);
    Cycle(1);  // warm-up: Bullet's pair and island arrays reach their size
    Cycle(2);
    const int entersBefore = counter->roadEnters + counter->pieceEnters;
    const int exitsBefore = counter->exits;
    g_BulletAllocations = 0;
    uint64_t made = 0;
    {
        const test::AllocationScope scope;
        for (int i = 3; i < 13; ++i) {
            Cycle(i);
        }
        made = scope.Made();
    }
    btAlignedAllocSetCustom(nullptr, nullptr);
    EXPECT_EQ(made, 0u) << g_BulletAllocations.load() << " of them by Bullet";
    // Every cycle ended the gate's pairs and made them again at the new place.
    EXPECT_EQ(counter->roadEnters + counter->pieceEnters - entersBefore, 10 * (1 + kBottomRow));
    EXPECT_EQ(counter->exits - exitsBefore, 10 * (1 + kBottomRow));
    EXPECT_EQ(world.bodyCount(), kPieces);
    EXPECT_EQ(world.colliderCount(), kPieces + 2);
    EXPECT_EQ(world.triggerPairCount(), 1 + kBottomRow);
}

TEST_F(PoolCycleTest, ObjectsComeBackAtTheirNewPose) {
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        Cycle(i);
        const float z = 100.0f * static_cast<float>(i);
        RaycastHit hit;
        ASSERT_TRUE(world.Raycast({0.0f, 10.0f, z}, {0.0f, -1.0f, 0.0f}, 20.0f, LayerMask::Of(11), &hit));
        EXPECT_NEAR(hit.point.y, 3.0f, 1e-3f);  // the top row's top face
        EXPECT_TRUE(hit.collider->attachedRigidbody()->isSimulated());
        ASSERT_TRUE(
            world.Raycast({1.0f, 10.0f, z + 10.0f}, {0.0f, -1.0f, 0.0f}, 20.0f, LayerMask::everything, &hit));
        EXPECT_EQ(hit.collider->name(), "Road");
        EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
        // Nothing is left behind where the stretch was before.
        EXPECT_FALSE(world.Raycast({0.0f, 10.0f, z - 100.0f}, {0.0f, -1.0f, 0.0f}, 20.0f));
        EXPECT_EQ(counter->roadEnters, i + 1);
        EXPECT_EQ(counter->pieceEnters, kBottomRow * (i + 1));
    }
    // A dynamic body dropped on the wall's top lands on it: the pieces collide, not only answer rays.
    auto* crate = Make("Crate", {0.0f, 5.0f, 400.0f}, Motion::Dynamic);
    Step(100);
    EXPECT_NEAR(crate->transform().position().y, 3.5f, 0.05f);
}

}  // namespace

namespace {

// A burst wall: a grid of pieces made dynamic at once, tumbling onto the road and over each other. Its
// contacts fit Bullet's pools with room to spare (past them Bullet takes from the heap mid-run); the
// peaks keep the most.
TEST_F(AllocationTest, ABurstWallsContactsFitThePools) {
    Ground();
    for (int i = 0; i < 60; ++i) {
        auto* piece = Make(
            "Piece",
            {static_cast<float>(i % 10) * 0.42f - 2.0f, 0.25f + static_cast<float>(i / 10) * 0.42f, 0.0f},
            Motion::Dynamic, false, 11);
        piece->size = glm::vec3(0.4f);
        test::BodyOf(piece)->AddForce(glm::vec3(0.0f, 0.0f, 40.0f) * static_cast<float>(i % 3));
    }
    Step(150);
    const int peak = world.manifoldPeak();
    EXPECT_GE(peak, 60) << "every piece rests on the road or another piece";
    EXPECT_LT(peak, PhysicsWorld::kManifoldPool / 2);
    EXPECT_GE(world.algorithmPeak(), peak);
    EXPECT_LT(world.algorithmPeak(), PhysicsWorld::kAlgorithmPool / 2);
    // The peak stays when the pieces are gone.
    scene.Clear();
    Step();
    EXPECT_EQ(world.manifoldPeak(), peak);
}

}  // namespace
