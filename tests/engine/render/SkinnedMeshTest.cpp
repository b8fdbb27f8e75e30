// Rigid skinning: vertices follow their bones' moves from the bind pose, normals turn with them, the
// renderer draws the posed copy (held only while the skin is shown), and bad set-ups are refused
// without touching the object.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMesh.h"

namespace {

using engine::GameObject;
using engine::Mesh;
using engine::SkinnedMesh;

// Two boxes: one at the upper bone (y 1), one at the lower (y 0), in the skin object's space.
struct Rig {
    engine::Scene scene;
    GameObject* root = scene.CreateObject("Root");
    GameObject* skin = root->CreateChild("Skin");
    GameObject* hip = root->CreateChild("Hip");
    GameObject* knee = hip->CreateChild("Knee");
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
    std::vector<uint16_t> vertexBones;

    Rig() {
        root->transform().localPosition = {5.0f, 0.0f, 0.0f};
        hip->transform().localPosition = {0.0f, 1.0f, 0.0f};
        knee->transform().localPosition = {0.0f, -1.0f, 0.0f};
        auto box = Mesh::Box(glm::vec3(0.2f));
        mesh->Append(*box, glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
        vertexBones.assign(mesh->positions.size(), 0);
        mesh->Append(*box);
        vertexBones.resize(mesh->positions.size(), 1);
        mesh->RecalculateBounds();
    }
    SkinnedMesh* Make() {
        auto* skinned = skin->AddComponent<SkinnedMesh>();
        GameObject* bones[] = {hip, knee};
        EXPECT_TRUE(skinned->Setup(mesh, vertexBones, bones));
        return skinned;
    }
};

TEST(SkinnedMeshTest, VerticesFollowTheirBonesFromTheBindPose) {
    Rig rig;
    SkinnedMesh* skinned = rig.Make();
    auto* renderer = rig.skin->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->mesh, skinned->posedMesh());
    // At the bind pose the copy equals the bind mesh.
    EXPECT_EQ(skinned->posedMesh()->positions, rig.mesh->positions);

    // Swing the leg forward 90 degrees at the hip: the knee box goes from below the hip to in front of
    // it; the upper box turns in place. Moving the whole rig moves nothing in the skin's own space.
    rig.hip->transform().localRotation = glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0));
    rig.root->transform().localPosition = {-3.0f, 2.0f, 1.0f};
    skinned->Skin();
    const Mesh& posed = *skinned->posedMesh();
    const engine::Bounds b = posed.bounds();
    EXPECT_NEAR(b.min.y, 0.9f, 1e-4f);
    EXPECT_NEAR(b.max.y, 1.1f, 1e-4f);
    EXPECT_NEAR(b.max.z, 1.1f, 1e-4f);
    for (size_t v = 0; v < posed.positions.size(); ++v) {
        const float len = glm::length(posed.normals[v]);
        ASSERT_NEAR(len, 1.0f, 1e-4f);
        if (rig.vertexBones[v] == 1 && rig.mesh->normals[v].y < -0.5f) {
            ASSERT_NEAR(posed.normals[v].z, 1.0f, 1e-4f) << "the sole now faces forward";
        }
    }
    EXPECT_GT(posed.version(), rig.mesh->version());
}

TEST(SkinnedMeshTest, BadSetUpsAreRefusedAndLeaveTheObjectAlone) {
    Rig rig;
    auto* skinned = rig.skin->AddComponent<SkinnedMesh>();
    GameObject* bones[] = {rig.hip, rig.knee};
    GameObject* missing[] = {rig.hip, nullptr};
    std::vector<uint16_t> outOfRange = rig.vertexBones;
    outOfRange.back() = 2;
    std::vector<uint16_t> short_ = rig.vertexBones;
    short_.pop_back();

    engine::LogCapture log;
    EXPECT_FALSE(skinned->Setup(nullptr, rig.vertexBones, bones));
    EXPECT_FALSE(skinned->Setup(rig.mesh, short_, bones));
    EXPECT_FALSE(skinned->Setup(rig.mesh, outOfRange, bones));
    EXPECT_FALSE(skinned->Setup(rig.mesh, rig.vertexBones, missing));
    EXPECT_EQ(log.Lines().size(), 4u);
    EXPECT_EQ(rig.skin->GetComponent<engine::MeshRenderer>(), nullptr);
    EXPECT_EQ(skinned->posedMesh(), nullptr);
    skinned->Skin();  // harmless before a set-up
}

TEST(SkinnedMeshTest, ADestroyedBoneLeavesItsVerticesWhereTheyWere) {
    Rig rig;
    SkinnedMesh* skinned = rig.Make();
    rig.hip->transform().localPosition = {0.0f, 2.0f, 0.0f};
    skinned->Skin();
    const std::vector<glm::vec3> before = skinned->posedMesh()->positions;
    rig.scene.Destroy(rig.knee);
    rig.scene.Tick(0.016f);
    rig.hip->transform().localPosition = {0.0f, 3.0f, 0.0f};
    skinned->Skin();
    const Mesh& posed = *skinned->posedMesh();
    for (size_t v = 0; v < posed.positions.size(); ++v) {
        if (rig.vertexBones[v] == 1) {
            ASSERT_EQ(posed.positions[v], before[v]);
        } else {
            ASSERT_NEAR(posed.positions[v].y, before[v].y + 1.0f, 1e-4f);
        }
    }
}

TEST(SkinnedMeshTest, AHiddenSkinGivesUpItsCopyAndComesBackInTheCurrentPose) {
    Rig rig;
    SkinnedMesh* skinned = rig.Make();
    auto* renderer = rig.skin->GetComponent<engine::MeshRenderer>();
    const std::weak_ptr<const Mesh> first = skinned->posedMesh();

    // Hiding a parent or disabling the component: no copy, nothing for the renderer to draw.
    rig.root->SetActive(false);
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(renderer->mesh, nullptr);
    EXPECT_EQ(skinned->bindMesh(), rig.mesh) << "the shared bind data stays";

    rig.hip->transform().localPosition = {0.0f, 3.0f, 0.0f};  // moved while hidden
    rig.root->SetActive(true);
    ASSERT_NE(skinned->posedMesh(), nullptr);
    EXPECT_EQ(renderer->mesh, skinned->posedMesh());
    EXPECT_NEAR(skinned->posedMesh()->bounds().max.y, 3.1f, 1e-4f);

    skinned->SetEnabled(false);
    EXPECT_EQ(skinned->posedMesh(), nullptr);
    EXPECT_EQ(renderer->mesh, nullptr);
    skinned->SetEnabled(true);
    EXPECT_EQ(renderer->mesh, skinned->posedMesh());
}

TEST(SkinnedMeshTest, ASetUpWhileHiddenMakesTheCopyOnlyWhenShown) {
    Rig rig;
    rig.skin->SetActive(false);
    auto* skinned = rig.skin->AddComponent<SkinnedMesh>();
    GameObject* bones[] = {rig.hip, rig.knee};
    ASSERT_TRUE(skinned->Setup(rig.mesh, rig.vertexBones, bones));
    auto* renderer = rig.skin->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(skinned->posedMesh(), nullptr);
    EXPECT_EQ(renderer->mesh, nullptr);
    rig.skin->SetActive(true);
    ASSERT_NE(skinned->posedMesh(), nullptr);
    EXPECT_EQ(skinned->posedMesh()->positions, rig.mesh->positions);
}

}  // namespace
