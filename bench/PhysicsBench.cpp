// Physics cost on a track-like load: walls of kinematic pieces, a few triggers, a runner and ten
// dynamic bodies tumbling on the road; stepping, ray casts, and the pools' rebuild (every track object
// out of the simulation and back in further on), with the allocations that rebuild makes.
#include <benchmark/benchmark.h>

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/alloc/AllocationCounter.h"

namespace {

struct TrackLoad {
    engine::Scene scene;
    engine::PhysicsWorld world{scene};
    engine::GameObject* runner = nullptr;
    std::vector<engine::GameObject*> track;  // what the pools hand out: road, pieces, zones, debris

    explicit TrackLoad(int wallPieces) {
        auto* road = scene.CreateObject("Road");
        track.push_back(road);
        road->transform().localPosition = {0.0f, -0.5f, 60.0f};
        road->AddComponent<engine::BoxCollider>()->size = {4.0f, 1.0f, 140.0f};
        // Walls of 5 x 6 pieces every 12 units, as the track builder lays them out.
        for (int i = 0; i < wallPieces; ++i) {
            const int wall = i / 30;
            const int cell = i % 30;
            auto* piece = scene.CreateObject("Piece");
            piece->SetLayer(11);
            piece->transform().localPosition = {-1.6f + 0.8f * static_cast<float>(cell % 5),
                                                0.25f + 0.5f * static_cast<float>(cell / 5),
                                                12.0f * static_cast<float>(wall + 1)};
            piece->AddComponent<engine::Rigidbody>()->isKinematic = true;
            piece->AddComponent<engine::BoxCollider>()->size = {0.8f, 0.5f, 0.3f};
            track.push_back(piece);
        }
        for (int i = 0; i < 4; ++i) {
            auto* zone = scene.CreateObject("Zone");
            zone->transform().localPosition = {0.0f, 1.0f, 12.0f * static_cast<float>(i + 1) - 1.0f};
            auto* box = zone->AddComponent<engine::BoxCollider>();
            box->isTrigger = true;
            box->size = {4.0f, 2.0f, 0.5f};
            track.push_back(zone);
        }
        runner = scene.CreateObject("Runner");
        runner->transform().localPosition = {0.0f, 1.0f, 0.0f};
        runner->AddComponent<engine::Rigidbody>()->isKinematic = true;
        runner->AddComponent<engine::CapsuleCollider>();
        for (int i = 0; i < 10; ++i) {
            auto* debris = scene.CreateObject("Debris");
            debris->transform().localPosition = {-1.5f + 0.33f * static_cast<float>(i), 2.0f + 0.5f * i,
                                                 5.0f};
            debris->AddComponent<engine::Rigidbody>();
            debris->AddComponent<engine::BoxCollider>()->size = glm::vec3(0.4f);
            track.push_back(debris);
        }
    }

    void Step(int frame) {
        // The runner sweeps the track so trigger pairs come and go.
        runner->transform().localPosition.z = static_cast<float>(frame % 500) * 0.1f;
        world.FixedStep(engine::Time::fixedDeltaTime);
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    TrackLoad load(static_cast<int>(state.range(0)));
    int frame = 0;
    for (int i = 0; i < 200; ++i) {
        load.Step(frame++);
    }
    for (auto _ : state) {
        load.Step(frame++);
    }
    state.counters["bodies"] = load.world.bodyCount();
}
BENCHMARK(BM_PhysicsStep)->Arg(0)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_PhysicsRaycast(benchmark::State& state) {
    TrackLoad load(300);
    for (int i = 0; i < 50; ++i) {
        load.Step(i);
    }
    engine::RaycastHit hit;
    for (auto _ : state) {
        benchmark::DoNotOptimize(load.world.Raycast({0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 100.0f,
                                                    engine::LayerMask::Of(11), &hit));
    }
}
BENCHMARK(BM_PhysicsRaycast)->Unit(benchmark::kMicrosecond);

std::atomic<uint64_t> g_BulletAllocations{0};

void* CountedBulletAlloc(size_t size) {
    g_BulletAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void BulletFree(void* p) {
    std::free(p);
}

// One rebuild: the whole track leaves the simulation, a step, it comes back 200 units on (or back), a
// step. The warm-up grows Bullet's pair and solver arrays while the debris settle; the cycles measured
// should allocate nothing.
void BM_PhysicsPoolCycle(benchmark::State& state) {
    btAlignedAllocSetCustom(CountedBulletAlloc, BulletFree);
    {
        TrackLoad load(static_cast<int>(state.range(0)));
        float shift = 200.0f;
        auto cycle = [&] {
            for (engine::GameObject* o : load.track) {
                o->SetActive(false);
            }
            load.world.FixedStep(engine::Time::fixedDeltaTime);
            for (engine::GameObject* o : load.track) {
                o->transform().localPosition.z += shift;
                o->SetActive(true);
            }
            shift = -shift;
            load.world.FixedStep(engine::Time::fixedDeltaTime);
        };
        for (int i = 0; i < 100; ++i) {
            cycle();
        }
        const test::AllocationScope scope;
        const uint64_t bulletBefore = g_BulletAllocations.load();
        int64_t cycles = 0;
        for (auto _ : state) {
            cycle();
            ++cycles;
        }
        const double n = static_cast<double>(cycles > 0 ? cycles : 1);
        state.counters["new/cycle"] = static_cast<double>(scope.Made()) / n;
        state.counters["bullet/cycle"] = static_cast<double>(g_BulletAllocations.load() - bulletBefore) / n;
        state.counters["colliders"] = load.world.colliderCount();
    }
    btAlignedAllocSetCustom(nullptr, nullptr);
}
BENCHMARK(BM_PhysicsPoolCycle)->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
