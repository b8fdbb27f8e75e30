// The preview stage's bookkeeping, on stand-in role models: one model per role made on the first
// request and none after, only the asked-for role shown with its idle, the variation every 5 s of
// shown time, the gift box switches, and a role whose model is missing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationGraph.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "game/data/Csv.h"
#include "game/data/CsvUtils.h"
#include "game/platform/FakeManager.h"
#include "game/runner/MyAnimName.h"
#include "tests/game/data/TableFixture.h"

namespace {

constexpr int kStageLayer = 20;
constexpr int kBoneLayer = 17;
constexpr float kDt = 0.1f;
const std::vector<int> kRoles = {1, 2, 3, 5, 4, 6};  // table order, not id order

// A role model shaped like the real ones: an animated body with a bone that has its own layer, and
// helpers without an animator (a drawn shadow and a bare box).
std::shared_ptr<const engine::AnimationGraph> RoleGraph() {
    static const auto graph = [] {
        auto idle = std::make_shared<engine::AnimationClip>(std::string(MyAnimName::UIIdle0), 1.0f, true);
        idle->AddPositionKey("Hip", 0.0f, glm::vec3(0.0f, 1.0f, 0.0f));
        auto stretch = std::make_shared<engine::AnimationClip>(std::string(MyAnimName::UIIdle1), 2.0f, false);
        stretch->AddPositionKey("Hip", 0.0f, glm::vec3(0.0f, 1.2f, 0.0f));
        auto g = std::make_shared<engine::AnimationGraph>();
        const int base = g->AddLayer("Base Layer");
        g->AddState(base, "zhuanshen");  // a default that is not the idle, as on the runner
        g->AddState(base, std::string(MyAnimName::UIIdle0), g->AddClip(idle));
        g->AddState(base, std::string(MyAnimName::UIIdle1), g->AddClip(stretch));
        return g;
    }();
    return graph;
}

class FakeManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        tables.WriteMinimalValid();
        tables.Records("Role", {"1,PreviewRole01,1,0", "2,PreviewRole02,1,1", "3,PreviewRole03,1,0",
                                "5,PreviewRole05,2,0", "4,PreviewRole04,1,1", "6,PreviewRole06,2,1"});
        csv = std::make_unique<Csv>();
        CsvUtils::Load(csv.get());
        for (int id : kRoles) {
            engine::Resources::Register(fmt::format("Actor/PreviewRole{:02}", id),
                                        [this](engine::GameObject& r) { BuildRole(r); });
        }

        engine::GameObject* stage = scene.CreateObject("FakeManager");
        stage->transform().localPosition = {0.0f, -1000.0f, 0.0f};
        engine::GameObject* camera = stage->CreateChild("RewardCamera");
        rewardCamera = camera->AddComponent<engine::Camera>();
        rewardCamera->SetEnabled(false);
        engine::GameObject* models = stage->CreateChild("Root");
        models->SetLayer(kStageLayer);
        camBox = stage->CreateChild("CamBox");
        boxCamera = camBox->AddComponent<engine::Camera>();
        boxCamera->SetEnabled(false);
        camBox->SetActive(false);
        box = stage->CreateChild("GiftBox");
        box->SetActive(false);
        fx = stage->CreateChild("Fx");
        fx->SetActive(false);

        manager = stage->AddComponent<FakeManager>();
        manager->rewardCamera = rewardCamera;
        manager->root = models;
        manager->camBox = camBox;
        manager->boxObj = box;
        manager->fx = fx;
        Tick();
    }
    void TearDown() override {
        for (int id : kRoles) {
            engine::Resources::Register(fmt::format("Actor/PreviewRole{:02}", id),
                                        [](engine::GameObject&) {});
        }
    }

    void BuildRole(engine::GameObject& r) {
        ++builds;
        engine::GameObject* model = r.CreateChild("Model");
        model->CreateChild("Hip")->SetLayer(kBoneLayer);
        model->CreateChild("Body")->AddComponent<engine::MeshRenderer>()->mesh =
            engine::Mesh::Box(glm::vec3(1.0f));
        model->AddComponent<engine::Animator>(RoleGraph());
        r.CreateChild("RoleShadow")->AddComponent<engine::MeshRenderer>();
        r.CreateChild("Box");
    }

    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            scene.Tick(kDt);
        }
    }
    // The role models that are active, by role id.
    std::vector<int> Shown() const {
        std::vector<int> ids;
        for (size_t i = 0; i < manager->objList.size(); ++i) {
            if (manager->objList[i] && manager->objList[i]->activeSelf()) {
                ids.push_back(manager->indexList[i]);
            }
        }
        return ids;
    }
    engine::GameObject* Model(int id) const {
        for (size_t i = 0; i < manager->indexList.size(); ++i) {
            if (manager->indexList[i] == id) {
                return manager->objList[i].Get();
            }
        }
        return nullptr;
    }
    std::string_view State() const { return manager->animator->GetCurrentState(0).name; }

    test::TableFixture tables;
    std::unique_ptr<Csv> csv;
    engine::Scene scene;
    FakeManager* manager = nullptr;
    engine::Camera* rewardCamera = nullptr;
    engine::Camera* boxCamera = nullptr;
    engine::GameObject* camBox = nullptr;
    engine::GameObject* box = nullptr;
    engine::GameObject* fx = nullptr;
    int builds = 0;
};

TEST_F(FakeManagerTest, TheFirstRequestBuildsOneModelPerRoleAndLaterOnesNone) {
    EXPECT_EQ(FakeManager::Instance, manager);
    EXPECT_FALSE(manager->IsInit);
    EXPECT_EQ(manager->ModelTex, nullptr);

    manager->CreateReward(3);
    EXPECT_TRUE(manager->IsInit);
    EXPECT_EQ(builds, static_cast<int>(kRoles.size()));
    EXPECT_EQ(manager->indexList, kRoles);
    ASSERT_EQ(manager->objList.size(), kRoles.size());

    // The image, and the role camera drawing into it.
    ASSERT_NE(manager->ModelTex, nullptr);
    EXPECT_EQ(manager->ModelTex->width(), 512);
    EXPECT_EQ(manager->ModelTex->height(), 512);
    EXPECT_TRUE(manager->ModelTex->hasDepth());
    EXPECT_EQ(rewardCamera->targetTexture, manager->ModelTex);
    EXPECT_TRUE(rewardCamera->enabled());
    EXPECT_FLOAT_EQ(rewardCamera->aspect(), 1.0f);

    for (size_t i = 0; i < kRoles.size(); ++i) {
        SCOPED_TRACE(kRoles[i]);
        engine::GameObject* model = manager->objList[i].Get();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->name(), fmt::format("PreviewRole{:02}(Clone)", kRoles[i]));
        EXPECT_EQ(model->parent(), manager->root.Get());
        EXPECT_EQ(model->transform().localPosition, glm::vec3(0.0f));
        // Only the animated body stays; what it draws is on the stage layer, the bones keep theirs.
        EXPECT_TRUE(model->FindChild("Model")->activeSelf());
        EXPECT_FALSE(model->FindChild("RoleShadow")->activeSelf());
        EXPECT_FALSE(model->FindChild("Box")->activeSelf());
        EXPECT_EQ(model->Find("Model/Body")->layer(), kStageLayer);
        EXPECT_EQ(model->FindChild("RoleShadow")->layer(), kStageLayer);
        EXPECT_EQ(model->Find("Model/Hip")->layer(), kBoneLayer);
    }

    const int objects = scene.objectCount();
    for (int id : {5, 3, 99, 1}) {
        manager->CreateReward(id);
    }
    manager->InitTexture();
    Tick();
    EXPECT_EQ(builds, static_cast<int>(kRoles.size()));
    EXPECT_EQ(scene.objectCount(), objects);
    EXPECT_EQ(manager->objList.size(), kRoles.size());
}

TEST_F(FakeManagerTest, OnlyTheLastRoleAskedForShowsAndAnUnknownOneHidesAll) {
    manager->CreateReward(3);
    EXPECT_EQ(Shown(), std::vector<int>{3});
    manager->CreateReward(5);
    EXPECT_EQ(Shown(), std::vector<int>{5});
    ASSERT_TRUE(manager->animator);
    EXPECT_EQ(&manager->animator->gameObject(), Model(5)->FindChild("Model"));
    Tick();
    EXPECT_EQ(State(), MyAnimName::UIIdle0);

    // Not a role: nothing shows, and the controller is still role 5's.
    manager->CreateReward(99);
    EXPECT_TRUE(Shown().empty());
    ASSERT_TRUE(manager->animator);
    EXPECT_EQ(&manager->animator->gameObject(), Model(5)->FindChild("Model"));

    manager->CreateReward(6);
    EXPECT_EQ(Shown(), std::vector<int>{6});
    EXPECT_EQ(&manager->animator->gameObject(), Model(6)->FindChild("Model"));
}

TEST_F(FakeManagerTest, TheIdleVariationPlaysEveryFiveSecondsOfShownTime) {
    manager->CreateReward(2);  // the set-up's first frame already counted 0.1 s
    Tick(48);
    EXPECT_EQ(State(), MyAnimName::UIIdle0);
    // Past 5 s the variation starts, plays its 2 s and hands back to the idle.
    Tick(2);
    EXPECT_EQ(State(), MyAnimName::UIIdle1);
    EXPECT_LT(manager->fTime, 0.15f);
    Tick(17);
    EXPECT_EQ(State(), MyAnimName::UIIdle1);
    Tick(6);
    EXPECT_EQ(State(), MyAnimName::UIIdle0);
    EXPECT_FALSE(manager->animator->IsInTransition(0));
    // And again 5 s after it last started.
    Tick(24);
    EXPECT_EQ(State(), MyAnimName::UIIdle0);
    Tick(4);
    EXPECT_EQ(State(), MyAnimName::UIIdle1);

    // While nothing is shown the timer runs on but plays nothing on the hidden model.
    manager->CreateReward(2);
    EXPECT_EQ(State(), MyAnimName::UIIdle0);
    manager->CreateReward(42);
    Tick(60);
    EXPECT_EQ(State(), MyAnimName::UIIdle0);
}

TEST_F(FakeManagerTest, TheBoxSwitchesAndARoleRequestPutsItAway) {
    // The reward dialog may show the box before any role: the image and its cameras come first.
    manager->ShowBox();
    EXPECT_TRUE(camBox->activeSelf());
    EXPECT_TRUE(box->activeSelf());
    ASSERT_NE(manager->ModelTex, nullptr);
    EXPECT_EQ(boxCamera->targetTexture, manager->ModelTex);
    EXPECT_TRUE(boxCamera->enabled());
    EXPECT_EQ(builds, 0);

    fx->SetActive(true);
    manager->HideBox();
    EXPECT_FALSE(box->activeSelf());
    EXPECT_TRUE(camBox->activeSelf());
    manager->HideCamera();
    EXPECT_FALSE(camBox->activeSelf());

    manager->ShowBox();
    const auto image = manager->ModelTex;
    manager->CreateReward(1);
    EXPECT_EQ(manager->ModelTex, image);  // one image for the box and the roles
    EXPECT_FALSE(box->activeSelf());
    EXPECT_FALSE(fx->activeSelf());
    EXPECT_EQ(Shown(), std::vector<int>{1});
}

TEST_F(FakeManagerTest, ARoleWithoutAModelIsReportedAndTheOthersStillShow) {
    engine::LogCapture log;
    // The table names a model that the content does not have.
    tables.Records("Role", {"1,PreviewRole01,1,0", "7,NoSuchModel,1,0", "2,PreviewRole02,1,1"});
    csv = std::make_unique<Csv>();
    CsvUtils::Load(csv.get());

    manager->CreateReward(7);
    EXPECT_TRUE(log.Contains("Actor/NoSuchModel"));
    ASSERT_EQ(manager->objList.size(), 3u);
    EXPECT_FALSE(manager->objList[1]);
    EXPECT_TRUE(Shown().empty());
    EXPECT_FALSE(manager->animator);

    manager->CreateReward(2);
    EXPECT_EQ(Shown(), std::vector<int>{2});
    Tick(60);
    EXPECT_EQ(builds, 2);
}

}  // namespace
