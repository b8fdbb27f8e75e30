// Static merging under a root: groups by material and by the root's children, follows activation, re-runs.
#include <gtest/gtest.h>

#include "engine/render/NullRenderer.h"
#include "engine/render/StaticBatcher.h"
#include "tests/engine/render/RenderFixture.h"

namespace {

using rendertest::AddBox;
using rendertest::Unlit;

class StaticBatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer.batching = false;  // count what the merge itself saves
        root = scene.CreateObject("Track");
        for (int g = 0; g < 3; ++g) {
            groups.push_back(scene.CreateObject("Part", root));
            groups.back()->transform().localPosition = {0, 0, g * 10.0f};
            for (int i = 0; i < 10; ++i) {
                AddBox(scene, {(i % 5) - 2.0f, 0, i * 0.5f}, i % 2 == 0 ? road : edge, 0.5f, true,
                       groups.back());
            }
        }
        AddBox(scene, {0, 2, 5}, road, 0.5f, false, root);  // not static: left alone
    }

    int Draws() {
        renderer.Render();
        return renderer.LastStats().drawCalls;
    }

    engine::Scene scene;
    engine::NullRenderer renderer{scene};
    engine::Camera* camera = rendertest::AddCamera(scene, {0, 3, -8});
    std::shared_ptr<engine::Material> road = Unlit({1, 1, 1, 1});
    std::shared_ptr<engine::Material> edge = Unlit({1, 0, 0, 1});
    engine::GameObject* root = nullptr;
    std::vector<engine::GameObject*> groups;
};

TEST_F(StaticBatcherTest, MergesPerMaterialAndGroup) {
    EXPECT_EQ(Draws(), 31);
    EXPECT_EQ(engine::StaticBatcher::Combine(*root), 6);
    EXPECT_EQ(Draws(), 7);
    EXPECT_EQ(renderer.LastStats().triangles, 31 * 12);

    groups[1]->SetActive(false);
    EXPECT_EQ(Draws(), 5);
}

TEST_F(StaticBatcherTest, RerunningAfterMovingRebuildsAndUncombineRestores) {
    engine::StaticBatcher::Combine(*root);
    groups[0]->GetChild(0)->transform().localPosition = {0, 50, 0};  // a pooled part re-placed
    EXPECT_EQ(engine::StaticBatcher::Combine(*root), 6);
    scene.Tick(0.0f);  // the previous merge's objects go at the end of the frame
    EXPECT_EQ(Draws(), 7);
    int combined = 0;
    for (engine::GameObject* g : groups) {
        for (size_t i = 0; i < g->childCount(); ++i) {
            combined += g->GetChild(i)->name() == "Combined Mesh" ? 1 : 0;
        }
    }
    EXPECT_EQ(combined, 6);
    // The moved box is in the new merge: the group's bounds reach up to it.
    bool reaches = false;
    for (size_t i = 0; i < groups[0]->childCount(); ++i) {
        engine::GameObject* child = groups[0]->GetChild(i);
        if (child->name() == "Combined Mesh") {
            reaches = reaches || child->GetComponent<engine::MeshRenderer>()->worldBounds().max.y > 49.0f;
        }
    }
    EXPECT_TRUE(reaches);

    engine::StaticBatcher::Uncombine(*root);
    scene.Tick(0.0f);
    EXPECT_EQ(Draws(), 30);  // the moved box is out of view again on its own
    EXPECT_EQ(renderer.LastStats().culledRenderers, 1);
}

}  // namespace
