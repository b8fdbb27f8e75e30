// The role templates: the skinned body over the shared skeleton, the ragdoll on its bones, and the three
// helpers the game finds by name (the blob shadow, the pose box, the guide line).
#include "content/actors/RoleModels.h"

#include <cmath>
#include <memory>
#include <vector>

#include <fmt/format.h>
#include <glm/gtc/constants.hpp>

#include "content/actors/GuideOutline.h"
#include "content/actors/RagdollRig.h"
#include "content/actors/RoleAnimations.h"
#include "content/actors/RoleBodyMesh.h"
#include "content/actors/RoleSkeleton.h"
#include "content/look/SceneLook.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMesh.h"
#include "game/data/HelpUtil.h"

namespace content {
namespace {

// A soft dark disc on the ground: opaque-ish in the middle, fading to nothing at the rim.
std::shared_ptr<const engine::Mesh> ShadowMesh() {
    // The mesh is built on the first call and kept for the life of the program, so every role's
    // shadow shares one copy. It is const because a change made through one role would show on all
    // of them.
    static const std::shared_ptr<const engine::Mesh> mesh = [] {
        auto m = std::make_shared<engine::Mesh>();
        m->name = "RoleShadow";
        constexpr int kSides = 16;
        // Both tables are indexed by ring: 0 is the centre point, 1 the inner ring, 2 the rim.
        // They must stay the same length, since vertex() reads the radius and the alpha with the
        // same index.
        const float radii[] = {0.0f, 0.24f, 0.42f};
        const float alpha[] = {0.5f, 0.38f, 0.0f};
        auto at = [&](int ring, int i) {
            const float a =
                glm::two_pi<float>() * static_cast<float>(i % kSides) / static_cast<float>(kSides);
            // The z factor flattens the circle to an ellipse: the rim reaches 0.42 along x but
            // only 0.357 along z.
            return glm::vec3(std::cos(a) * radii[ring], 0.0f, std::sin(a) * radii[ring] * 0.85f);
        };
        auto vertex = [&](int ring, int i) {
            m->positions.push_back(at(ring, i));
            m->normals.emplace_back(0.0f, 1.0f, 0.0f);
            m->colors.emplace_back(1.0f, 1.0f, 1.0f, alpha[ring]);
            return static_cast<uint32_t>(m->positions.size() - 1);
        };
        // The centre is one shared vertex, so the disc has 1 + 16 + 16 = 33 vertices.
        const uint32_t centre = vertex(0, 0);
        std::vector<uint32_t> inner, outer;
        for (int i = 0; i < kSides; ++i) {
            inner.push_back(vertex(1, i));
            outer.push_back(vertex(2, i));
        }
        for (int i = 0; i < kSides; ++i) {
            // Wrapping the neighbour index closes the disc: at i = 15, j is 0, so the last wedge
            // joins the first vertices again instead of needing duplicates.
            const auto j = static_cast<size_t>((i + 1) % kSides);
            const auto k = static_cast<size_t>(i);
            // Counter-clockwise seen from above (+y).
            m->indices.insert(m->indices.end(), {centre, inner[j], inner[k]});
            // The band between inner ring and rim is a quad per side, split along inner[k] to
            // outer[j]. Vertex colours carry the fade across it, from alpha 0.38 to 0.
            m->indices.insert(m->indices.end(), {inner[k], inner[j], outer[j]});
            m->indices.insert(m->indices.end(), {inner[k], outer[j], outer[k]});
        }
        m->RecalculateBounds();
        return m;
    }();
    return mesh;
}

// A quad of four corners (wound as given) in one colour with an alpha per corner.
void AddQuad(engine::Mesh& m, const glm::vec3 (&p)[4], const glm::vec3& colour, const float (&alpha)[4]) {
    const auto base = static_cast<uint32_t>(m.positions.size());
    const glm::vec3 n = glm::normalize(glm::cross(p[1] - p[0], p[2] - p[0]));
    for (int i = 0; i < 4; ++i) {
        m.positions.push_back(p[i]);
        m.normals.push_back(n);
        m.colors.emplace_back(colour, alpha[i]);
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// The guide line: the pose box carried from the runner (z = 0) to the wall (z = 1), its two sides and
// its top a blue sheen, clear at the runner and growing towards the wall. Drawn from both faces (the
// material does not cull).
std::shared_ptr<const engine::Mesh> LineMesh() {
    static const std::shared_ptr<const engine::Mesh> mesh = [] {
        auto m = std::make_shared<engine::Mesh>();
        m->name = "RoleLine";
        const glm::vec3 sheen = SceneLook::kGuideSheen;
        constexpr float kNear = 0.0f;
        constexpr float kFar = 0.28f;
        AddQuad(*m, {{-0.5f, 0, 0}, {-0.5f, 0, 1}, {-0.5f, 1, 1}, {-0.5f, 1, 0}}, sheen,
                {kNear, kFar, kFar, kNear});
        AddQuad(*m, {{0.5f, 0, 0}, {0.5f, 1, 0}, {0.5f, 1, 1}, {0.5f, 0, 1}}, sheen,
                {kNear, kNear, kFar, kFar});
        AddQuad(*m, {{-0.5f, 1, 0}, {-0.5f, 1, 1}, {0.5f, 1, 1}, {0.5f, 1, 0}}, sheen,
                {kNear, kFar, kFar, kNear});
        m->RecalculateBounds();
        return m;
    }();
    return mesh;
}

// The guide's outline at the wall, in the line's unit frame (x -0.5 to 0.5, y 0 to 1) on its own plane:
// four opaque strips of deep ink whose outer edges are the silhouette's. The line is scaled by the pose
// box, so the side strips are a share of its width and the top and bottom ones of its height (widths
// 0.62 to 1.62, heights 1.03 to 2.03 over the poses): 0.04 to 0.11 units, two to four pixels on a
// 450 x 800 phone screen at the distance the guide matters most.
std::shared_ptr<const engine::Mesh> OutlineMesh() {
    static const std::shared_ptr<const engine::Mesh> mesh = [] {
        auto m = std::make_shared<engine::Mesh>();
        m->name = "RoleLineOutline";
        const glm::vec3 ink = SceneLook::kGuideInk;
        constexpr float kTx = 0.07f;
        constexpr float kTy = 0.05f;
        const float opaque[] = {1.0f, 1.0f, 1.0f, 1.0f};
        AddQuad(*m, {{-0.5f, 0, 0}, {-0.5f + kTx, 0, 0}, {-0.5f + kTx, 1, 0}, {-0.5f, 1, 0}}, ink, opaque);
        AddQuad(*m, {{0.5f - kTx, 0, 0}, {0.5f, 0, 0}, {0.5f, 1, 0}, {0.5f - kTx, 1, 0}}, ink, opaque);
        AddQuad(
            *m,
            {{-0.5f + kTx, 1 - kTy, 0}, {0.5f - kTx, 1 - kTy, 0}, {0.5f - kTx, 1, 0}, {-0.5f + kTx, 1, 0}},
            ink, opaque);
        AddQuad(*m, {{-0.5f + kTx, 0, 0}, {0.5f - kTx, 0, 0}, {0.5f - kTx, kTy, 0}, {-0.5f + kTx, kTy, 0}},
                ink, opaque);
        m->RecalculateBounds();
        return m;
    }();
    return mesh;
}

// Creates the body object, then the skeleton, then binds the skin to the bones. The id must
// already be in 1..kRoleCount, because it indexes the material table without a check here.
void BuildBody(engine::GameObject& model, int id) {
    const SceneLook& look = SceneLook::Get();
    engine::GameObject* body = model.CreateChild("Body");
    RoleSkeleton::Build(model);
    std::vector<engine::GameObject*> bones;
    // The bones exist only after RoleSkeleton::Build, so the lookup has to follow it. The list
    // keeps the skeleton's table order, so a bone's place in it equals its RolePose::Bone value.
    for (const RoleSkeleton::Bone& bone : RoleSkeleton::Bones()) {
        bones.push_back(model.FindDeep(bone.name));
    }
    auto* renderer = body->AddComponent<engine::MeshRenderer>();
    // Roles count from 1 and the materials from 0: role 1 takes entry 0, role 12 entry 11.
    renderer->materials = {look.actorMat0[static_cast<size_t>(id - 1)], look.actorDetailMat};
    RoleBodyMesh::Skin skin = RoleBodyMesh::Get(id);
    body->AddComponent<engine::SkinnedMesh>()->Setup(std::move(skin.mesh), std::move(skin.vertexBones),
                                                     bones);
}

}  // namespace

void RoleModels::Build(engine::GameObject& root, int id) {
    if (id < 1 || id > kRoleCount) {
        engine::Log::Error("role models: no role {}; building role 1", id);
        id = 1;
    }
    const SceneLook& look = SceneLook::Get();

    engine::GameObject* model = root.CreateChild("Model");
    BuildBody(*model, id);
    RagdollRig::Build(*model);
    model->AddComponent<engine::Animator>(RoleAnimations::Graph());

    engine::GameObject* shadow = root.CreateChild("RoleShadow");
    shadow->transform().localPosition = {0.0f, kShadowHeight, 0.0f};
    auto* shadowRenderer = shadow->AddComponent<engine::MeshRenderer>(ShadowMesh(), look.actorShadowMat);
    shadowRenderer->castShadows = false;
    shadowRenderer->receiveShadows = false;

    engine::GameObject* box = root.CreateChild("Box");
    box->SetLayer(HelpUtil::playerLayer);
    box->transform().localScale = kBoxScale;
    auto* volume = box->AddComponent<engine::BoxCollider>();
    volume->size = glm::vec3(1.0f);
    volume->center = {0.0f, 0.5f, 0.0f};
    volume->isTrigger = true;

    engine::GameObject* line = root.CreateChild("Line");
    auto* lineRenderer = line->AddComponent<engine::MeshRenderer>(LineMesh(), look.actorLineMat);
    lineRenderer->castShadows = false;
    lineRenderer->receiveShadows = false;
    engine::GameObject* outline = line->CreateChild("LineOutline");
    outline->transform().localPosition = {0.0f, 0.0f, 1.0f};
    auto* outlineRenderer = outline->AddComponent<engine::MeshRenderer>(OutlineMesh(), look.actorLineMat);
    outlineRenderer->castShadows = false;
    outlineRenderer->receiveShadows = false;
    outline->AddComponent<GuideOutline>();
    line->SetActive(false);
}

void RoleModels::Register() {
    for (int id = 1; id <= kRoleCount; ++id) {
        // The number is padded to two digits, so id 1 gives "Actor/Role01" and id 12
        // "Actor/Role12". The builder captures id by value because it can outlive the loop
        // variable.
        engine::Resources::Register(fmt::format("Actor/Role{:02}", id),
                                    [id](engine::GameObject& root) { Build(root, id); });
    }
}

void RoleModels::SetupLayers() {
    // Only pairs that include the ragdoll layer are changed; how these four layers collide among
    // themselves is left alone.
    for (int layer : {HelpUtil::playerLayer, HelpUtil::coinLayer, HelpUtil::upLayer, HelpUtil::downLayer}) {
        engine::Physics::IgnoreLayerCollision(HelpUtil::ragdollLayer, layer);
    }
}

}  // namespace content
