// The role models: the object tree the game finds by name, the ragdoll as the animation control
// expects it, twelve bodies that differ and stand on the ground, and a ragdoll that falls in one piece.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "content/actors/RagdollRig.h"
#include "content/actors/RoleAnimations.h"
#include "content/actors/RoleBodyMesh.h"
#include "content/actors/RoleModels.h"
#include "content/actors/RoleSkeleton.h"
#include "content/look/SceneLook.h"
#include "content/track/WallKind.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMesh.h"
#include "game/data/HelpUtil.h"

namespace {

using content::RoleModels;
using engine::GameObject;

// Registers the role prefabs, instantiates them in a test scene and checks what comes out: the
// object tree, the skinned body, the ragdoll at rest, the layer rules and a simulated fall. PathOf
// turns an id into the prefab's resource path (3 becomes "Actor/Role03"), Make loads and places
// that prefab, and Bodies lists its rigid bodies in the order the child search meets them. The
// tests index that list directly, so the search order is part of what they check. The collision
// matrix is static state outside the scene, so it is reset around each test, and tests that need
// the ragdoll's layer rules call SetupLayers themselves.
std::string PathOf(int id) {
    return fmt::format("Actor/Role{:02}", id);
}

// GoogleTest builds a new fixture for each test, so every test starts with an empty scene. The
// collision matrix outlives the fixture, which is why it is reset both before a test, against
// leftovers, and after it, so that changes made by SetupLayers do not reach other tests.
class RoleModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Physics::ResetCollisionMatrix();
        RoleModels::Register();
    }
    void TearDown() override { engine::Physics::ResetCollisionMatrix(); }

    // Returns null when the prefab is not registered. The failure is recorded with EXPECT because
    // the fatal ASSERT macros only compile in functions returning void; callers therefore assert
    // on the result before using it. Roles made in a loop stay in the scene until the test ends.
    GameObject* Make(int id, const glm::vec3& at = glm::vec3(0.0f)) {
        const engine::Prefab* prefab = engine::Resources::Load(PathOf(id));
        EXPECT_NE(prefab, nullptr) << PathOf(id);
        if (prefab == nullptr) {
            return nullptr;
        }
        GameObject* role = scene.Instantiate(*prefab);
        role->transform().localPosition = at;
        return role;
    }

    engine::Scene scene;
};

// The position in the result matters: entry i is compared with entry i of RagdollRig::Parts(),
// kPushedBody selects the forearm, and the fall test takes entry 6 as the head. Adding a body or
// reordering bones shifts these indices.
std::vector<engine::Rigidbody*> Bodies(const GameObject& role) {
    std::vector<engine::Rigidbody*> bodies;
    role.GetComponentsInChildren<engine::Rigidbody>(bodies);
    return bodies;
}

TEST_F(RoleModelTest, EveryRoleHasTheTreeTheGameFindsByName) {
    const content::SceneLook& look = content::SceneLook::Get();
    for (int id = 1; id <= RoleModels::kRoleCount; ++id) {
        SCOPED_TRACE(PathOf(id));
        GameObject* role = Make(id);
        ASSERT_NE(role, nullptr);
        // Fatal, because the loop below indexes four children.
        ASSERT_EQ(role->childCount(), 4u);
        const char* names[] = {"Model", "RoleShadow", "Box", "Line"};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(role->GetChild(i)->name(), names[i]);
        }
        EXPECT_TRUE(role->components().empty()) << "the game adds the runner's components itself";

        // The model: the animator with the shared graph, the body first, the bones below it.
        GameObject* model = role->FindChild("Model");
        auto* animator = model->GetComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        // Compares addresses, not contents: every role must point at the one shared graph instead
        // of a copy of its own.
        EXPECT_EQ(animator->graph(), content::RoleAnimations::Graph().get());
        // A search from the role's root must arrive at this same animator, so no other animator
        // may come before it in the tree.
        EXPECT_EQ(role->GetComponentInChildren<engine::Animator>(), animator);
        GameObject* body = model->GetChild(0);
        EXPECT_EQ(body->name(), "Body");
        auto* renderer = body->GetComponent<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        // The body has to stay the model's first child for this: a renderer search from the model
        // must hit the body and not something attached to a bone.
        EXPECT_EQ(model->GetComponentInChildren<engine::MeshRenderer>(), renderer);
        ASSERT_EQ(renderer->materials.size(), 2u);
        // Role ids start at 1 and the material array at 0, so role 1 wears entry 0 and role 12
        // entry 11.
        EXPECT_EQ(renderer->materials[0], look.actorMat0[static_cast<size_t>(id - 1)]);
        EXPECT_EQ(renderer->materials[1], look.actorDetailMat);
        auto* skinned = body->GetComponent<engine::SkinnedMesh>();
        ASSERT_NE(skinned, nullptr);
        // The renderer draws the mesh that skinning writes to. Pointed at the bind mesh instead,
        // the body would stay in its rest pose while the bones moved.
        EXPECT_EQ(renderer->mesh, skinned->posedMesh());
        // One submesh for each of the two materials checked above.
        EXPECT_EQ(skinned->bindMesh()->subMeshCount(), 2);
        EXPECT_EQ(skinned->boneCount(), static_cast<int>(content::RoleSkeleton::Bones().size()));
        GameObject* toe = HelpUtil::FindActiveChild(role, content::RoleSkeleton::kLeftToe);
        ASSERT_NE(toe, nullptr);
        EXPECT_TRUE(toe->IsChildOf(*model));

        // The pose box: a trigger cube standing on the ground, scaled to the middle pose, with no body
        // anywhere above it and nothing drawn.
        GameObject* box = role->FindChild("Box");
        auto* volume = box->GetComponent<engine::BoxCollider>();
        ASSERT_NE(volume, nullptr);
        EXPECT_TRUE(volume->isTrigger);
        EXPECT_EQ(volume->size, glm::vec3(1.0f));
        // With size 1 and centre 0.5 the cube runs from 0 to 1 in its own y, so scaling changes
        // its height without lifting it off the ground: a y scale of 1.5 gives 0 to 1.5.
        EXPECT_EQ(volume->center, glm::vec3(0.0f, 0.5f, 0.0f));
        EXPECT_EQ(box->layer(), HelpUtil::playerLayer);
        EXPECT_EQ(box->transform().localScale, glm::vec3(1.1f, 1.5f, 0.5f));
        // The ragdoll's bodies hang below Model, a sibling branch, so this upward search does not
        // meet them.
        EXPECT_EQ(box->GetComponentInParent<engine::Rigidbody>(), nullptr);
        EXPECT_EQ(box->GetComponent<engine::MeshRenderer>(), nullptr);

        // The guide line spans the unit frame it is scaled from, and starts hidden.
        GameObject* line = role->FindChild("Line");
        EXPECT_FALSE(line->activeSelf());
        auto* lineRenderer = line->GetComponent<engine::MeshRenderer>();
        ASSERT_NE(lineRenderer, nullptr);
        const engine::Bounds lineBounds = lineRenderer->mesh->bounds();
        EXPECT_NEAR(lineBounds.min.x, -0.5f, 1e-4f);
        EXPECT_NEAR(lineBounds.max.x, 0.5f, 1e-4f);
        EXPECT_NEAR(lineBounds.min.y, 0.0f, 1e-4f);
        EXPECT_NEAR(lineBounds.max.y, 1.0f, 1e-4f);
        EXPECT_NEAR(lineBounds.min.z, 0.0f, 1e-4f);
        EXPECT_NEAR(lineBounds.max.z, 1.0f, 1e-4f);
        EXPECT_TRUE(lineRenderer->material()->transparent());
        // Its outline is a flat child on the same unit frame that keeps a fixed distance in the world
        // before the line's end, which lies inside the wall: in front of the wall's face and its frame.
        GameObject* outline = line->FindChild("LineOutline");
        ASSERT_NE(outline, nullptr);
        auto* outlineRenderer = outline->GetComponent<engine::MeshRenderer>();
        ASSERT_NE(outlineRenderer, nullptr);
        const engine::Bounds outlineBounds = outlineRenderer->mesh->bounds();
        EXPECT_NEAR(outlineBounds.min.x, -0.5f, 1e-4f);
        EXPECT_NEAR(outlineBounds.max.x, 0.5f, 1e-4f);
        EXPECT_NEAR(outlineBounds.min.y, 0.0f, 1e-4f);
        EXPECT_NEAR(outlineBounds.max.y, 1.0f, 1e-4f);
        EXPECT_NEAR(outlineBounds.max.z - outlineBounds.min.z, 0.0f, 1e-6f);
        for (const float length : {1.0f, 6.0f, 25.0f}) {
            // The scale has to be set before the line is activated, since the outline takes its
            // place at activation. Hiding the line again at the end of each pass makes the next
            // length a fresh activation.
            line->transform().localScale = {1.1f, 1.5f, length};
            line->SetActive(true);  // placed as it is shown
            const float wallMiddle = length + 0.1f;
            const float before =
                wallMiddle -
                line->transform().InverseTransformPoint(outline->transform().position()).z * length;
            // InverseTransformPoint gives the outline's z as a fraction of the line, and
            // multiplying by the length turns it back into world distance. The gap to the wall's
            // middle must come out the same for lengths 1, 6 and 25, so a constant local offset,
            // which would stretch with the scale, cannot pass.
            EXPECT_NEAR(before, 0.5f * content::WallKind::kThickness + 0.05f, 1e-4f) << length;
            line->SetActive(false);
        }

        GameObject* shadow = role->FindChild("RoleShadow");
        // The small lift keeps the shadow out of the ground's own plane at y 0.
        EXPECT_NEAR(shadow->transform().position().y, 0.01f, 1e-4f);
        auto* shadowRenderer = shadow->GetComponent<engine::MeshRenderer>();
        ASSERT_NE(shadowRenderer, nullptr);
        EXPECT_EQ(shadowRenderer->material(), look.actorShadowMat);
        EXPECT_FALSE(shadowRenderer->castShadows);
    }
}

TEST_F(RoleModelTest, RagdollBodiesAreKinematicWithDisabledCollidersAndJointsToTheirParents) {
    for (int id = 1; id <= RoleModels::kRoleCount; ++id) {
        SCOPED_TRACE(PathOf(id));
        GameObject* role = Make(id);
        ASSERT_NE(role, nullptr);
        const std::vector<engine::Rigidbody*> bodies = Bodies(*role);
        const auto parts = content::RagdollRig::Parts();
        ASSERT_EQ(bodies.size(), parts.size());
        // The literal count pins the rig itself; the comparison above would still hold if the
        // table and the bodies changed together.
        ASSERT_EQ(bodies.size(), 11u);
        // The animation control pushes the ninth body found, depth first, after a fall.
        EXPECT_EQ(bodies[content::RagdollRig::kPushedBody]->gameObject().name(), "Bip001 L Forearm");
        for (size_t i = 0; i < bodies.size(); ++i) {
            const engine::Rigidbody& body = *bodies[i];
            const GameObject& bone = body.gameObject();
            SCOPED_TRACE(bone.name());
            EXPECT_EQ(bone.name(), parts[i].bone);
            // Until a fall the animator moves the bones, so the bodies must follow without being
            // simulated and their colliders must stay out of contacts.
            EXPECT_TRUE(body.isKinematic);
            EXPECT_FLOAT_EQ(body.mass, parts[i].mass);
            EXPECT_EQ(bone.layer(), HelpUtil::ragdollLayer);
            // Exactly one collider per bone, because the fall enables just the one that
            // GetComponent returns.
            const auto colliders = bone.GetComponents<engine::Collider>();
            ASSERT_EQ(colliders.size(), 1u);
            EXPECT_FALSE(colliders[0]->enabled());
            EXPECT_FALSE(colliders[0]->isTrigger);
            auto* joint = bone.GetComponent<engine::CharacterJoint>();
            // The rig's root part has no parent and so no joint; this is why eleven bodies come
            // with ten joints.
            if (parts[i].parent == nullptr) {
                EXPECT_EQ(joint, nullptr);
                continue;
            }
            ASSERT_NE(joint, nullptr);
            // The nearest body above: the parent bone's, or for the chest (whose Spine has none) the pelvis.
            const engine::Rigidbody* above = bone.parent()->GetComponentInParent<engine::Rigidbody>();
            EXPECT_EQ(joint->connectedBody.Get(), above);
            ASSERT_NE(above, nullptr);
            EXPECT_EQ(above->gameObject().name(), parts[i].parent);
        }
    }
    EXPECT_FLOAT_EQ(content::RagdollRig::Parts()[0].mass, 10.0f);
}

TEST_F(RoleModelTest, RolesDifferAtAGlanceAndStayWithinTheBudget) {
    std::set<size_t> shapes;
    std::set<size_t> palettes;
    const auto bones = content::RoleSkeleton::Bones();
    for (int id = 1; id <= RoleModels::kRoleCount; ++id) {
        SCOPED_TRACE(id);
        const content::RoleBodyMesh::Skin skin = content::RoleBodyMesh::Get(id);
        const engine::Mesh& mesh = *skin.mesh;
        std::string why;
        EXPECT_TRUE(mesh.Validate(&why)) << why;
        EXPECT_LE(mesh.triangleCount(), content::RoleBodyMesh::kTriangleBudget);
        EXPECT_GT(mesh.triangleCount(), 500) << "a body, a face, hair or a hat and a back piece";
        ASSERT_EQ(mesh.subMeshCount(), 2);
        EXPECT_GT(mesh.GetSubMesh(0).indexCount, 0u);
        EXPECT_GT(mesh.GetSubMesh(1).indexCount, 0u);
        // One bone index per vertex, so the loop below can walk both arrays with the same index.
        ASSERT_EQ(skin.vertexBones.size(), mesh.positions.size());

        size_t shape = 0;
        size_t palette = 0;
        // An order-dependent hash over values rounded to thousandths. Starting from 0, the value
        // 0.5 gives 500, and 0.25 after it gives 500 * 1000003 ^ 250 = 500001318. The rounding
        // keeps tiny float differences from passing as a different shape or palette.
        auto mix = [](size_t& h, float v) {
            h = h * 1000003u ^ static_cast<size_t>(std::lround(v * 1000.0f));
        };
        for (size_t v = 0; v < mesh.positions.size(); ++v) {
            const glm::vec3& p = mesh.positions[v];
            mix(shape, p.x);
            mix(shape, p.y);
            mix(shape, p.z);
            const glm::vec4& c = mesh.colors[v];
            mix(palette, c.r);
            mix(palette, c.g);
            mix(palette, c.b);
            // Rigid skinning: each vertex rides a bone that is near it at rest (a part on the wrong bone
            // would tear off at the first step).
            ASSERT_LT(skin.vertexBones[v], bones.size());
            // The distance runs to the bone's origin, not to the nearest point along its limb, so
            // the limit has to leave room for the length of the part.
            const glm::vec3 bone = content::RoleSkeleton::RestPosition(bones[skin.vertexBones[v]].name);
            EXPECT_LT(glm::length(p - bone), 0.72f)
                << "vertex " << v << " on " << bones[skin.vertexBones[v]].name;
        }
        // insert reports false for a hash already present. Shape and colours are checked
        // separately, so a recoloured copy of another role fails even though its palette is new.
        EXPECT_TRUE(shapes.insert(shape).second) << "role " << id << " has another role's shape";
        EXPECT_TRUE(palettes.insert(palette).second) << "role " << id << " has another role's colours";
    }
}

// A body mesh is shared while something holds it and freed once nothing does; asked for again, it is
// built again the same.
TEST_F(RoleModelTest, BodyMeshesAreSharedWhileHeldAndBuiltAgainAfterwards) {
    content::RoleBodyMesh::Skin first = content::RoleBodyMesh::Get(4);
    content::RoleBodyMesh::Skin second = content::RoleBodyMesh::Get(4);
    EXPECT_EQ(first.mesh, second.mesh);
    const std::weak_ptr<const engine::Mesh> watch = first.mesh;
    // Deep copies, taken before the handles are dropped, because the mesh they come from is
    // destroyed below.
    const std::vector<glm::vec3> positions = first.mesh->positions;
    const std::vector<uint16_t> bones = first.vertexBones;
    first = {};
    EXPECT_FALSE(watch.expired()) << "still held by the second";
    second = {};
    EXPECT_TRUE(watch.expired());
    const content::RoleBodyMesh::Skin again = content::RoleBodyMesh::Get(4);
    // Exact equality on floats: building the same role twice must be fully deterministic.
    EXPECT_EQ(again.mesh->positions, positions);
    EXPECT_EQ(again.vertexBones, bones);
}

TEST_F(RoleModelTest, BodiesStandOnTheGroundAtTheRestPoseAndFitThePoseBox) {
    for (int id = 1; id <= RoleModels::kRoleCount; ++id) {
        SCOPED_TRACE(id);
        // Placed away from the origin so that local and world bounds differ and the world check at
        // the end really tests the transform.
        GameObject* role = Make(id, {3.0f, 0.0f, -2.0f});
        ASSERT_NE(role, nullptr);
        GameObject* body = role->FindDeep("Body");
        auto* skinned = body->GetComponent<engine::SkinnedMesh>();
        // No tick runs in this test, so the posed mesh is filled by hand before its bounds are
        // read.
        skinned->Skin();
        const engine::Bounds local = skinned->posedMesh()->bounds();
        EXPECT_NEAR(local.min.y, 0.0f, 0.002f) << "feet on the ground";
        EXPECT_GE(local.max.y, content::RoleSkeleton::kStandingHeight - 0.005f);
        EXPECT_LE(local.max.y, content::RoleSkeleton::kStandingHeight + 0.12f)
            << "only headwear above the head";
        // Inside the middle pose's box sideways (arms hanging), the back piece within a stride behind.
        EXPECT_LE(std::max(-local.min.x, local.max.x), 0.5f * RoleModels::kBoxScale.x);
        // Behind the runner is negative z. The pose box is 0.5 deep, so 0.25 to each side of its
        // centre: the front limit matches the box, while the back piece may stick out by up to
        // another 0.25.
        EXPECT_GE(local.min.z, -0.5f);
        EXPECT_LE(local.max.z, 0.25f);
        const engine::Bounds world = body->GetComponent<engine::MeshRenderer>()->worldBounds();
        EXPECT_NEAR(world.min.y, 0.0f, 0.002f);
        EXPECT_NEAR(world.center().x, 3.0f, 0.1f);
    }
}

TEST_F(RoleModelTest, AnUnknownRoleBuildsTheFirstAndSaysSo) {
    // The capture has to exist before Build runs in order to record its message.
    engine::LogCapture log;
    GameObject* root = scene.CreateObject("Role99");
    RoleModels::Build(*root, 99);
    EXPECT_TRUE(log.Contains("no role 99"));
    ASSERT_NE(root->FindDeep("Body"), nullptr);
    EXPECT_EQ(root->FindDeep("Body")->GetComponent<engine::MeshRenderer>()->materials[0],
              content::SceneLook::Get().actorMat0[0]);
}

TEST_F(RoleModelTest, TheRagdollLayerTouchesNeitherTheRunnerNorCoinsNorSlopes) {
    // SetUp has just reset the matrix, so the ragdoll's rules must be applied here before they can
    // be read. True from GetIgnoreLayerCollision means the two layers pass through each other.
    RoleModels::SetupLayers();
    for (int layer : {HelpUtil::playerLayer, HelpUtil::coinLayer, HelpUtil::upLayer, HelpUtil::downLayer}) {
        EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(HelpUtil::ragdollLayer, layer)) << layer;
    }
    // It still lands on the road, the bridges and the walls, and on itself.
    for (int layer : {0, HelpUtil::bridgeLayer, HelpUtil::doorLayer, HelpUtil::ragdollLayer}) {
        EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(HelpUtil::ragdollLayer, layer)) << layer;
    }
}

// The fall as the animation control starts it: animator off, colliders on, bodies dynamic, a push on
// the left forearm for a second; on a ground box the ragdoll comes to rest lying down, in one piece.
TEST_F(RoleModelTest, TheRagdollFallsAndComesToRestInOnePiece) {
    // A local, so it is destroyed before the fixture's scene that it refers to.
    engine::PhysicsWorld world(scene);
    RoleModels::SetupLayers();
    GameObject* ground = scene.CreateObject("Ground");
    // The box is 1 high and centred at -0.5, which puts its top at y 0, the level the height
    // limits below are measured from.
    ground->transform().localPosition = {0.0f, -0.5f, 0.0f};
    ground->AddComponent<engine::BoxCollider>()->size = {20.0f, 1.0f, 20.0f};
    for (int id : {1, 11}) {
        SCOPED_TRACE(id);
        // The first ragdoll is still lying in the scene when the second one falls; 8 units between
        // them keep the two apart. Both start 0.2 above the ground.
        GameObject* role = Make(id, {id == 1 ? -4.0f : 4.0f, 0.2f, 0.0f});
        ASSERT_NE(role, nullptr);
        // One tick with the animator still on. It is switched off before the bodies turn dynamic,
        // because otherwise it would keep writing the bone transforms that physics is meant to
        // move.
        scene.Tick(0.02f);
        role->FindChild("Model")->GetComponent<engine::Animator>()->SetEnabled(false);
        const std::vector<engine::Rigidbody*> bodies = Bodies(*role);
        ASSERT_EQ(bodies.size(), 11u);
        std::vector<engine::CharacterJoint*> joints;
        role->GetComponentsInChildren<engine::CharacterJoint>(joints);
        ASSERT_EQ(joints.size(), 10u);
        for (engine::Rigidbody* body : bodies) {
            body->gameObject().GetComponent<engine::Collider>()->SetEnabled(true);
            body->SetKinematic(false);
            // Whatever motion the tick above left behind is cleared, so only gravity and the push
            // drive the fall.
            body->SetVelocity(glm::vec3(0.0f));
        }
        const float headStart = bodies[6]->transform().position().y;
        // 330 frames of 1/60 s make 5.5 s: the push lasts the first 60 frames, or 1 s, and 4.5 s
        // remain for settling.
        for (int frame = 0; frame < 330; ++frame) {
            if (frame < 60) {
                // Acceleration mode leaves the mass out, so the forearm gets the same 150 per
                // second squared however heavy it is. The push is added again on each frame it
                // should act.
                bodies[content::RagdollRig::kPushedBody]->AddForce({0.0f, 0.0f, 150.0f},
                                                                   engine::ForceMode::Acceleration);
            }
            scene.Tick(1.0f / 60.0f);
        }
        for (engine::Rigidbody* body : bodies) {
            SCOPED_TRACE(body->gameObject().name());
            const glm::vec3 p = body->transform().position();
            // Fatal, since a simulation that blew up to infinity or NaN makes the remaining limits
            // meaningless.
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
            EXPECT_GT(p.y, -0.05f) << "through the ground";
            EXPECT_LT(p.y, 0.6f) << "not lying down";
            EXPECT_LT(glm::length(body->velocity()), 0.3f) << "still moving";
        }
        EXPECT_LT(bodies[6]->transform().position().y, headStart - 1.0f) << "the head came down";
        for (const engine::CharacterJoint* joint : joints) {
            SCOPED_TRACE(joint->gameObject().name());
            EXPECT_TRUE(joint->isActive());
            // Both anchors mark the same point as seen from the two joined bodies, so the distance
            // between them is how far the joint has been pulled apart.
            EXPECT_LT(glm::distance(joint->worldAnchor(), joint->connectedWorldAnchor()), 0.05f);
        }
    }
}

}  // namespace
