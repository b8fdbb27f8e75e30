// Physics cost on a track-like load: walls of kinematic pieces, a few triggers, a runner and ten
// dynamic bodies tumbling on the road; stepping, ray casts, and the pools' rebuild (every track object
// out of the simulation and back in further on), with the allocations that rebuild makes. Also a step
// with an 11-body jointed ragdoll falling onto the road.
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
#include "engine/physics/CharacterJoint.h"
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

// A runner's ragdoll as the role models rig it: 11 bodies under body-less bones, each but the pelvis
// joined to the nearest body above, dropped onto the road and respawned (out of the simulation and
// back in at rest) every two seconds.
struct RagdollLoad {
    struct Bone {
        const char* name;
        const char* parent;
        glm::vec3 local;
        int shape;       // 0 none, 1 box, 2 sphere, 3 capsule
        glm::vec3 size;  // box size; x radius, y height otherwise
        float centerY;
    };
    static constexpr Bone kBones[] = {
        {"Pelvis", nullptr, {0.0f, 0.95f, 0.0f}, 1, {0.36f, 0.2f, 0.22f}, 0.0f},
        {"Spine", "Pelvis", {0.0f, 0.1f, 0.0f}, 0, {}, 0.0f},
        {"Spine1", "Spine", {0.0f, 0.15f, 0.0f}, 1, {0.34f, 0.3f, 0.2f}, 0.15f},
        {"Neck", "Spine1", {0.0f, 0.32f, 0.0f}, 0, {}, 0.0f},
        {"Head", "Neck", {0.0f, 0.03f, 0.0f}, 2, {0.12f, 0, 0}, 0.13f},
        {"L Thigh", "Pelvis", {-0.1f, -0.05f, 0.0f}, 3, {0.07f, 0.42f, 0}, -0.21f},
        {"L Calf", "L Thigh", {0.0f, -0.44f, 0.0f}, 3, {0.06f, 0.42f, 0}, -0.21f},
        {"R Thigh", "Pelvis", {0.1f, -0.05f, 0.0f}, 3, {0.07f, 0.42f, 0}, -0.21f},
        {"R Calf", "R Thigh", {0.0f, -0.44f, 0.0f}, 3, {0.06f, 0.42f, 0}, -0.21f},
        {"L UpperArm", "Spine1", {-0.26f, 0.26f, 0.0f}, 3, {0.05f, 0.3f, 0}, -0.15f},
        {"L Forearm", "L UpperArm", {0.0f, -0.32f, 0.0f}, 3, {0.045f, 0.3f, 0}, -0.15f},
        {"R UpperArm", "Spine1", {0.26f, 0.26f, 0.0f}, 3, {0.05f, 0.3f, 0}, -0.15f},
        {"R Forearm", "R UpperArm", {0.0f, -0.32f, 0.0f}, 3, {0.045f, 0.3f, 0}, -0.15f},
    };

    engine::Scene scene;
    engine::PhysicsWorld world{scene};
    engine::GameObject* root = nullptr;
    std::vector<engine::GameObject*> bones;
    engine::Rigidbody* pelvis = nullptr;
    int joints = 0;

    RagdollLoad() {
        auto* road = scene.CreateObject("Road");
        road->transform().localPosition = {0.0f, -0.5f, 0.0f};
        road->AddComponent<engine::BoxCollider>()->size = {4.0f, 1.0f, 40.0f};
        root = scene.CreateObject("Role");
        for (const Bone& def : kBones) {
            engine::GameObject* parent = def.parent ? root->FindDeep(def.parent) : root;
            engine::GameObject* bone = parent->CreateChild(def.name);
            bone->transform().localPosition = def.local;
            bones.push_back(bone);
            if (def.shape == 0) {
                continue;
            }
            auto* body = bone->AddComponent<engine::Rigidbody>();
            engine::Collider* collider = nullptr;
            if (def.shape == 1) {
                auto* box = bone->AddComponent<engine::BoxCollider>();
                box->size = def.size;
                collider = box;
            } else if (def.shape == 2) {
                auto* sphere = bone->AddComponent<engine::SphereCollider>();
                sphere->radius = def.size.x;
                collider = sphere;
            } else {
                auto* capsule = bone->AddComponent<engine::CapsuleCollider>();
                capsule->radius = def.size.x;
                capsule->height = def.size.y;
                collider = capsule;
            }
            collider->center = {0.0f, def.centerY, 0.0f};
            if (pelvis == nullptr) {
                pelvis = body;
                continue;
            }
            engine::GameObject* above = bone->parent();
            while (above->GetComponent<engine::Rigidbody>() == nullptr) {
                above = above->parent();
            }
            bone->AddComponent<engine::CharacterJoint>()->connectedBody =
                above->GetComponent<engine::Rigidbody>();
            ++joints;
        }
        Respawn();
    }

    void Respawn() {
        root->SetActive(false);
        world.FixedStep(engine::Time::fixedDeltaTime);
        for (size_t i = 0; i < bones.size(); ++i) {
            bones[i]->transform().localPosition = kBones[i].local;
            bones[i]->transform().localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        }
        root->transform().localPosition = {0.0f, 0.5f, 0.0f};
        root->SetActive(true);
        pelvis->AddForce({0.5f, 0.0f, 1.5f}, engine::ForceMode::VelocityChange);
    }
};

void BM_PhysicsRagdollFall(benchmark::State& state) {
    RagdollLoad load;
    constexpr int kFall = 100;  // two seconds: the drop, the landing and the tumble
    for (int i = 0; i < 3 * kFall; ++i) {
        if (i % kFall == 0) {
            load.Respawn();
        }
        load.world.FixedStep(engine::Time::fixedDeltaTime);
    }
    // Allocations by the steps and respawns themselves, not by the benchmark's own bookkeeping.
    uint64_t made = 0;
    int step = 0;
    int64_t steps = 0;
    for (auto _ : state) {
        const uint64_t before = test::AllocationCounter::Count();
        if (++step == kFall) {
            state.PauseTiming();
            load.Respawn();
            step = 0;
            state.ResumeTiming();
        }
        load.world.FixedStep(engine::Time::fixedDeltaTime);
        made += test::AllocationCounter::Count() - before;
        ++steps;
    }
    state.counters["bodies"] = load.world.bodyCount();
    state.counters["joints"] = load.joints;
    state.counters["new/step"] = static_cast<double>(made) / static_cast<double>(steps > 0 ? steps : 1);
}
BENCHMARK(BM_PhysicsRagdollFall)->Unit(benchmark::kMicrosecond);

}  // namespace
