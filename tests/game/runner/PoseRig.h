// PoseRig: a runner model of our own for the animation-control tests. The shipped tables and an
// in-memory save; a model with an Animator whose graph declares every state and parameter the game
// names (empty states, so no clip moves a bone), the "Box" and "Line" children, an 11-body ragdoll laid
// out like the real one (kinematic, colliders on until the controller's first frame turns them off),
// and a shell carrying the tutorial hand. Gravity is off so only the game's own push moves a body.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/AnimationGraph.h"
#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/SystemInfo.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/spline/SplineFollower.h"
#include "game/data/Csv.h"
#include "game/data/CsvUtils.h"
#include "game/data/GlobalCsv.h"
#include "game/data/HelpUtil.h"
#include "game/platform/QualityManager.h"
#include "game/progress/LocalDataManager.h"
#include "game/runner/AnimatorController.h"
#include "game/runner/MyAnimName.h"
#include "game/runner/Player.h"
#include "game/ui/screens/HandItem.h"
#include "game/ui/shell/ShellManager.h"
#include "tests/support/TestPaths.h"

namespace posetest {

constexpr float kDt = 0.02f;  // one fixed physics step per frame
// 72.4 / 362 = 0.2: a drag of x screen units moves the ratio by x * 0.02 * 0.2.
constexpr float kDpi = 362.0f;

// The ragdoll bones in depth-first order; index 8 is the left forearm, which the game pushes.
struct BoneDef {
    const char* name;
    int parent;  // index into this list, -1: under the model
    // The offset is relative to the parent bone, so world positions add up along the chain: the
    // left forearm ends at a height of 0.85 + 0.3 + 0.25 - 0.2 = 1.2.
    glm::vec3 local;
};
// A parent must stand before its children, since SetUp looks it up among the bones already
// created. Adding or moving an entry shifts the parent indices after it and the indices that tests
// pass to Body and ColliderOf.
inline constexpr std::array<BoneDef, 11> kBones{{
    {"Bip001 Pelvis", -1, {0.0f, 0.85f, 0.0f}},
    {"Bip001 L Thigh", 0, {-0.15f, -0.1f, 0.0f}},
    {"Bip001 L Calf", 1, {0.0f, -0.4f, 0.0f}},
    {"Bip001 R Thigh", 0, {0.15f, -0.1f, 0.0f}},
    {"Bip001 R Calf", 3, {0.0f, -0.4f, 0.0f}},
    {"Bip001 Spine1", 0, {0.0f, 0.3f, 0.0f}},
    {"Bip001 Head", 5, {0.0f, 0.45f, 0.0f}},
    {"Bip001 L UpperArm", 5, {-0.3f, 0.25f, 0.0f}},
    {"Bip001 L Forearm", 7, {-0.25f, -0.2f, 0.0f}},
    {"Bip001 R UpperArm", 5, {0.3f, 0.25f, 0.0f}},
    {"Bip001 R Forearm", 9, {0.25f, -0.2f, 0.0f}},
}};

// The layers are numbered in the order they are added, Base before Pose, and tests pass these
// numbers to Heading. BlendTree exists in both layers, so a state name alone does not tell which
// layer is meant.
inline std::shared_ptr<const engine::AnimationGraph> PoseGraph() {
    auto g = std::make_shared<engine::AnimationGraph>();
    for (std::string_view p : {"Blend", "Blend2", "Blend3", "Blend4", "Blend5"}) {
        g->AddParameter(p);
    }
    for (int i = 0; i < 8; ++i) {
        g->AddParameter("Group" + std::to_string(i));
    }
    const int base = g->AddLayer("Base");
    for (std::string_view s : {MyAnimName::UIIdle0, MyAnimName::UIIdle1, MyAnimName::UIIdle2,
                               MyAnimName::Trans, MyAnimName::StopA, MyAnimName::StopC, MyAnimName::BlendTree,
                               MyAnimName::RunBlendTree, MyAnimName::Jump, MyAnimName::Jump1}) {
        g->AddState(base, std::string(s));
    }
    // The hit states are the Hit name followed by 1 to 4, so they are numbered from 1, unlike the
    // Group parameters, which run from 0 to 7.
    for (int n = 1; n <= 4; ++n) {
        g->AddState(base, std::string(MyAnimName::Hit) + std::to_string(n));
    }
    const int pose = g->AddLayer("Pose");
    g->AddState(pose, std::string(MyAnimName::Blank));
    g->AddState(pose, std::string(MyAnimName::BlendTree));
    g->AddState(pose, std::string(MyAnimName::Fall));
    return g;
}

class PoseRig : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::Time::timeScale = 1.0f;
        engine::Random::InitState(7);
        savedDpi = engine::SystemInfo::Current().screenDpi;
        engine::SystemInfo::Current().screenDpi = kDpi;
        engine::Screen::SetSize(720, 1280);  // the design frame, as headless runs have it
        QualityManager::Reset();
        QualityManager::Force(Quality::Medium);
        LocalDataManager::Bind(&store);
        engine::Resources::MountText("data/", test::ContentTablesDir(), ".csv");
        tables = std::make_unique<Csv>();
        CsvUtils::Load(tables.get());
        GlobalCsv::Load(tables.get());

        scene = std::make_unique<engine::Scene>();
        physics = std::make_unique<engine::PhysicsWorld>(*scene);
        physics->SetGravity(glm::vec3(0.0f));

        engine::GameObject* shellObj = scene->CreateObject("Shell");
        hand = shellObj->CreateChild("HandItem")->AddComponent<HandItem>();
        hand->Hide();
        shellObj->AddComponent<ShellManager>();

        root = scene->CreateObject("Role01(Clone)");
        engine::GameObject* model = root->CreateChild("Model");
        animator = model->AddComponent<engine::Animator>(PoseGraph());
        model->CreateChild("Body");
        for (const BoneDef& def : kBones) {
            engine::GameObject* parent = def.parent < 0 ? model : bones[static_cast<size_t>(def.parent)];
            engine::GameObject* bone = parent->CreateChild(def.name);
            bone->transform().localPosition = def.local;
            bone->SetLayer(HelpUtil::ragdollLayer);
            auto* collider = bone->AddComponent<engine::SphereCollider>();
            collider->radius = 0.04f;
            auto* body = bone->AddComponent<engine::Rigidbody>();
            body->isKinematic = true;
            bones.push_back(bone);
        }
        box = root->CreateChild("Box");
        box->transform().localScale = {1.1f, 1.5f, 0.5f};
        line = root->CreateChild("Line");
        line->transform().localPosition = {0.0f, 0.0f, 3.0f};

        player = root->AddComponent<Player>();
        controller = player->animatorController.Get();
        ASSERT_NE(controller, nullptr) << "the runner attaches its animation control at creation";
        Tick();  // the controller's first frame
    }

    void TearDown() override {
        physics.reset();
        scene.reset();
        engine::Resources::ClearPrefabs();
        engine::Resources::UnmountAll();
        CsvUtils::Reset();
        GlobalCsv::Reset();
        tables.reset();
        LocalDataManager::Bind(nullptr);
        QualityManager::Reset();
        engine::SystemInfo::Current().screenDpi = savedDpi;
        engine::Screen::SetSize(720, 1280);
    }

    // The default step matches one physics step, so a count of frames is also a count of physics
    // steps: 50 frames make one second.
    void Tick(int frames = 1, float dt = kDt) {
        for (int i = 0; i < frames; ++i) {
            scene->Tick(dt);
        }
    }
    float Param(std::string_view name) const { return animator->GetFloat(name); }
    // During a transition this gives the state being entered, so a test can check a cross-fade
    // right after it was requested without waiting for it to finish.
    std::string_view Heading(int layer) const {
        return animator->IsInTransition(layer) ? animator->GetNextState(layer).name
                                               : animator->GetCurrentState(layer).name;
    }
    // The index follows kBones, 0 to 10. Each bone receives a body and a collider in SetUp, so
    // both lookups find one.
    engine::Rigidbody* Body(size_t i) const { return bones[i]->GetComponent<engine::Rigidbody>(); }
    engine::Collider* ColliderOf(size_t i) const { return bones[i]->GetComponent<engine::Collider>(); }

    // Declared before the scene, so the save is destroyed after it even if the members are cleaned
    // up by their own destructors.
    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    std::unique_ptr<Csv> tables;
    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<engine::PhysicsWorld> physics;
    float savedDpi = 0.0f;
    // These plain pointers, and those below, refer to objects owned by the scene. They are
    // dangling once TearDown has reset it.
    engine::GameObject* root = nullptr;
    engine::GameObject* box = nullptr;
    engine::GameObject* line = nullptr;
    std::vector<engine::GameObject*> bones;
    engine::Animator* animator = nullptr;
    HandItem* hand = nullptr;
    Player* player = nullptr;
    AnimatorController* controller = nullptr;
};

}  // namespace posetest
