// The runner model's costs: building a role from its template (the shop's preview builds all twelve
// once; the game one per role change), and posing one skinned body, which happens every frame.
#include <benchmark/benchmark.h>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "content/actors/RoleBodyMesh.h"
#include "content/actors/RoleLook.h"
#include "content/actors/RoleModels.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMesh.h"

namespace {

void BM_RoleInstantiate(benchmark::State& state) {
    content::RoleModels::Register();
    const int id = static_cast<int>(state.range(0));
    const engine::Prefab* prefab = engine::Resources::Load(fmt::format("Actor/Role{:02}", id));
    engine::Scene scene;
    scene.Destroy(scene.Instantiate(*prefab));  // the shared body mesh is built on first use
    scene.Tick(0.0f);
    for (auto _ : state) {
        engine::GameObject* role = scene.Instantiate(*prefab);
        benchmark::DoNotOptimize(role);
        scene.Destroy(role);
        scene.Tick(0.0f);
    }
}
BENCHMARK(BM_RoleInstantiate)->Arg(1)->Arg(11);

// The first build of a role's body mesh (once per role and process).
void BM_RoleBodyMeshBuild(benchmark::State& state) {
    const content::RoleLook& look = content::RoleLook::Of(static_cast<int>(state.range(0)));
    int triangles = 0;
    for (auto _ : state) {
        const content::RoleBodyMesh::Skin skin = content::RoleBodyMesh::Build(look);
        triangles = skin.mesh->triangleCount();
        benchmark::DoNotOptimize(skin.mesh.get());
    }
    state.counters["triangles"] = triangles;
}
BENCHMARK(BM_RoleBodyMeshBuild)->Arg(1)->Arg(11);

void BM_RoleSkin(benchmark::State& state) {
    content::RoleModels::Register();
    engine::Scene scene;
    engine::GameObject* role = scene.Instantiate(*engine::Resources::Load("Actor/Role01"));
    auto* skinned = role->FindDeep("Body")->GetComponent<engine::SkinnedMesh>();
    engine::GameObject* arm = role->FindDeep("Bip001 L UpperArm");
    float angle = 0.0f;
    for (auto _ : state) {
        angle += 0.01f;
        arm->transform().localRotation = glm::angleAxis(angle, glm::vec3(1.0f, 0.0f, 0.0f));
        skinned->Skin();
        benchmark::DoNotOptimize(skinned->posedMesh()->positions.data());
    }
    state.counters["vertices"] = static_cast<double>(skinned->bindMesh()->vertexCount());
}
BENCHMARK(BM_RoleSkin);

}  // namespace
