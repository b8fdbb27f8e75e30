// Drawing: widgets sorted by panel depth, then widget depth; consecutive widgets sharing a texture and
// a panel in one batch; clipping, alpha and visibility applied on the CPU; one draw call per batch.
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIBatcher.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITexture.h"
#include "tests/engine/ui/UIFixture.h"
#include "tests/support/alloc/AllocationCounter.h"

namespace {

using engine::UILabel;
using engine::UIPanel;
using engine::UISprite;

struct Menu : uitest::UIWorld {
    UISprite* Sprite(const char* name, int depth, engine::GameObject* parent = nullptr) {
        auto* s = Add<UISprite>(name, {0, 0}, parent);
        s->spriteName = "rounded";
        s->type = engine::UISpriteType::Sliced;
        s->SetSize(200, 80);
        s->depth = depth;
        return s;
    }
    UILabel* Label(const char* name, int depth, engine::GameObject* parent = nullptr) {
        auto* l = Add<UILabel>(name, {0, 0}, parent);
        l->SetSize(200, 80);
        l->text = name;
        l->depth = depth;
        return l;
    }
    UIPanel* Panel(const char* name, int depth) {
        auto* p = rootObject->CreateChild(name)->AddComponent<UIPanel>();
        p->depth = depth;
        return p;
    }
    std::vector<std::string> Order() const {
        std::vector<std::string> names;
        for (engine::UIWidget* w : root->batcher().drawOrder()) {
            names.push_back(w->gameObject().name());
        }
        return names;
    }
};

TEST(UIBatchTest, ConsecutiveWidgetsOfOneTextureAndPanelShareABatch) {
    Menu m;
    // Buttons under their captions: every sprite at depth 0, every label at depth 1.
    std::vector<engine::UIWidget*> created;
    for (int i = 0; i < 4; ++i) {
        created.push_back(m.Sprite(("button" + std::to_string(i)).c_str(), 0));
        created.push_back(m.Label(("caption" + std::to_string(i)).c_str(), 1));
    }
    EXPECT_EQ(m.root->Rebuild(), 2);
    EXPECT_EQ(m.root->batcher().batches()[0].widgetCount, 4);
    EXPECT_EQ(m.root->batcher().batches()[1].widgetCount, 4);

    // Interleaved depths force a texture switch per widget.
    int depth = 0;
    for (engine::UIWidget* w : created) {
        w->depth = depth++;
    }
    EXPECT_EQ(m.root->Rebuild(), 8);

    // Plain labels on top join the last caption's batch; bold text comes from another font texture.
    for (int i = 0; i < 3; ++i) {
        m.Label("plain", 100)->bold = false;
    }
    m.Label("bold", 100)->bold = true;
    EXPECT_EQ(m.root->Rebuild(), 9);
    EXPECT_EQ(m.root->batcher().batches()[7].widgetCount, 4);
}

TEST(UIBatchTest, PanelDepthOrdersBeforeWidgetDepthAndPanelsSplitBatches) {
    Menu m;
    UIPanel* front = m.Panel("front", 5);
    UIPanel* back = m.Panel("back", 1);
    m.Sprite("frontLow", 0, &front->gameObject());
    m.Sprite("backHigh", 50, &back->gameObject());
    m.Sprite("loose", 99);  // no panel: depth 0 panel slot, before both
    m.Sprite("frontHigh", 3, &front->gameObject());
    EXPECT_EQ(m.root->Rebuild(), 3);
    EXPECT_EQ(m.Order(), (std::vector<std::string>{"loose", "backHigh", "frontLow", "frontHigh"}));
    EXPECT_EQ(m.root->batcher().batches()[2].widgetCount, 2);

    // Equal panel depths keep the tree order of the panels.
    back->depth = 5;
    m.root->Rebuild();
    EXPECT_EQ(m.Order(), (std::vector<std::string>{"loose", "frontLow", "frontHigh", "backHigh"}));
}

TEST(UIBatchTest, ClippingAlphaAndVisibilityAreBakedIntoTheVertices) {
    Menu m;
    UIPanel* list = m.Panel("list", 0);
    list->clipping = true;
    list->SetRect(0, 0, 200, 100);
    list->alpha = 0.5f;
    UISprite* half = m.Sprite("half", 0, &list->gameObject());
    half->type = engine::UISpriteType::Simple;
    half->SetSize(100, 100);
    half->transform().localPosition = glm::vec3(100, 0, 0);  // x 50..150: the right half is cut
    UISprite* outside = m.Sprite("outside", 0, &list->gameObject());
    outside->transform().localPosition = glm::vec3(0, 400, 0);
    UISprite* hidden = m.Sprite("hidden", 0);
    hidden->SetAlpha(0.0f);
    UISprite* inactive = m.Sprite("inactive", 0);
    inactive->gameObject().SetActive(false);
    UISprite* disabled = m.Sprite("disabled", 0);
    disabled->SetEnabled(false);

    ASSERT_EQ(m.root->Rebuild(), 1);
    EXPECT_EQ(m.Order(), std::vector<std::string>{"half"});
    const engine::UIDrawBatch& b = m.root->batcher().batches()[0];
    float maxX = -1e9f;
    for (uint32_t i = 0; i < b.vertexCount; ++i) {
        const engine::UIVertex& v = m.root->batcher().vertices()[b.firstVertex + i];
        maxX = std::max(maxX, v.position.x);
        EXPECT_FLOAT_EQ(v.color.a, 0.5f);
        EXPECT_GE(v.position.y, -50.0f);
        EXPECT_LE(v.position.y, 50.0f);
    }
    EXPECT_FLOAT_EQ(maxX, 100.0f);
    // The cut edge samples the middle of the sprite.
    const auto* sprite = half->sprite();
    const float midU = (sprite->uv.x + sprite->uv.z) * 0.5f;
    bool sawMid = false;
    for (uint32_t i = 0; i < b.vertexCount; ++i) {
        const engine::UIVertex& v = m.root->batcher().vertices()[b.firstVertex + i];
        sawMid = sawMid || (v.position.x == 100.0f && std::abs(v.uv.x - midU) < 1e-5f);
    }
    EXPECT_TRUE(sawMid);

    list->alpha = 0.0f;  // the whole panel faded out
    EXPECT_EQ(m.root->Rebuild(), 0);
}

TEST(UIBatchTest, EachBatchIsOneDrawCallOfTheUiCameraOnTop) {
    Menu m;
    engine::NullRenderer renderer(m.scene);
    for (int i = 0; i < 5; ++i) {
        m.Sprite("button", 0);
        m.Label("caption", 1);
    }
    auto* preview = m.Add<engine::UITexture>("preview");
    preview->texture = engine::Texture::Solid(glm::vec4(1, 0, 0, 1));
    preview->depth = 2;
    m.Frame();
    EXPECT_EQ(m.root->batcher().batches().size(), 3u);
    EXPECT_EQ(renderer.LastStats().cameras, 1);
    EXPECT_EQ(renderer.LastStats().drawCalls, 3);
    const engine::Camera* camera = m.root->camera();
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->orthographic);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 640.0f);
    EXPECT_EQ(camera->cullingMask, 1u << engine::UIRoot::kDefaultLayer);

    // Batches submit on the UI layer: a 3D camera without that layer draws none of them.
    auto* world3d = m.scene.CreateObject("camera")->AddComponent<engine::Camera>();
    world3d->cullingMask = ~(1u << engine::UIRoot::kDefaultLayer);
    world3d->clearFlags = engine::CameraClearFlags::SolidColor;
    m.Frame();
    EXPECT_EQ(renderer.LastStats().cameras, 2);
    EXPECT_EQ(renderer.LastStats().drawCalls, 3);

    // Headless frames that are not drawn build nothing.
    engine::Screen::SetDrawing(false);
    m.Sprite("late", 9);
    m.Frame();
    engine::Screen::SetDrawing(true);
    EXPECT_EQ(m.root->batcher().batches().size(), 3u);
}

// The versions of the meshes each drawn frame submits, in draw order.
class MeshVersionRecorder final : public engine::Renderer {
public:
    using engine::Renderer::Renderer;
    std::vector<uint64_t> versions;

protected:
    void BeginFrame() override { versions.clear(); }
    void DrawBatches(const CameraPass& /*pass*/, const std::vector<DrawItem>& items,
                     const std::vector<DrawBatch>& batches) override {
        for (const DrawBatch& batch : batches) {
            versions.push_back(items[batch.first].mesh->version());
        }
    }
};

TEST(UIBatchTest, BatchMeshesChangeVersionOnlyWhenTheirContentsDo) {
    Menu m;
    MeshVersionRecorder renderer(m.scene);
    m.Sprite("button", 0);
    UILabel* label = m.Label("caption", 1);
    m.Frame();
    const std::vector<uint64_t> first = renderer.versions;
    ASSERT_EQ(first.size(), 2u);
    m.Frame();
    EXPECT_EQ(renderer.versions, first) << "an unchanged screen re-uploads nothing";

    label->text = "captioN";  // same length, other glyphs
    m.Frame();
    ASSERT_EQ(renderer.versions.size(), 2u);
    EXPECT_EQ(renderer.versions[0], first[0]);
    EXPECT_NE(renderer.versions[1], first[1]);
    const std::vector<uint64_t> relabelled = renderer.versions;
    label->color = glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
    m.Frame();
    EXPECT_NE(renderer.versions[1], relabelled[1]) << "a colour alone changes the vertices";
    const std::vector<uint64_t> recoloured = renderer.versions;
    label->text = "cap";
    m.Frame();
    EXPECT_NE(renderer.versions[1], recoloured[1]) << "fewer vertices";
}

TEST(UIBatchTest, ASteadyMenuRebuildsWithoutAllocating) {
    Menu m;
    engine::NullRenderer renderer(m.scene);
    UIPanel* list = m.Panel("list", 1);
    list->clipping = true;
    list->SetRect(0, 0, 300, 300);
    for (int i = 0; i < 6; ++i) {
        m.Sprite("row", 0, &list->gameObject())->transform().localPosition = glm::vec3(0, i * 90 - 200, 0);
        m.Label("caption", 1, &list->gameObject());
    }
    UILabel* counter = m.Label("0", 2);
    UISprite* gauge = m.Sprite("gauge", 2);
    gauge->type = engine::UISpriteType::Filled;
    gauge->fillDirection = engine::UIFillDirection::Radial360;
    // Warm up with the largest geometry (a full gauge, a longer text) and with the gauge empty, whose
    // missing batch moves the later ones into other mesh slots: every buffer has then grown.
    for (float fill : {1.0f, 0.0f, 1.0f}) {
        gauge->fillAmount = fill;
        counter->text = "100";
        m.Frame();
    }
    test::AllocationScope scope;
    for (int frame = 0; frame < 20; ++frame) {
        counter->text.assign(1, static_cast<char>('0' + frame % 10));  // a new text, no larger
        gauge->fillAmount = static_cast<float>(frame) / 20.0f;
        m.Frame();
    }
    EXPECT_EQ(scope.Made(), 0u);
    EXPECT_GT(renderer.LastStats().drawCalls, 0);
}

// The materials each drawn frame submits, in draw order.
class MaterialRecorder final : public engine::Renderer {
public:
    using engine::Renderer::Renderer;
    std::vector<const engine::Material*> materials;

protected:
    void BeginFrame() override { materials.clear(); }
    void DrawBatches(const CameraPass& /*pass*/, const std::vector<DrawItem>& items,
                     const std::vector<DrawBatch>& batches) override {
        for (const DrawBatch& batch : batches) {
            materials.push_back(items[batch.first].material);
        }
    }
};

TEST(UIBatchTest, AWidgetWithItsOwnMaterialAndARenderCallbackDrawsAloneAndIsCalledAtEachDraw) {
    Menu m;
    MaterialRecorder renderer(m.scene);
    m.Sprite("below", 0);
    UISprite* shiny = m.Sprite("shiny", 1);
    shiny->SetSize(300, 100);
    shiny->transform().localPosition = glm::vec3(50.0f, 20.0f, 0.0f);
    auto own = engine::Material::Create("Custom/Shine");
    shiny->material = own;
    int calls = 0;
    const engine::Material* seen = nullptr;
    shiny->onRender = [&](engine::Material& material) {
        ++calls;
        seen = &material;
        material.SetFloat("_uvaddspeed", 0.9f);
    };
    m.Sprite("above", 2);
    m.Frame();
    // Same atlas texture, but the own material splits the run: below, shiny, above.
    ASSERT_EQ(m.root->batcher().batches().size(), 3u);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, own.get());
    ASSERT_EQ(renderer.materials.size(), 3u);
    const engine::Material* drawn = renderer.materials[1];
    // A copy in the slot's place of the order draws it, with the callback's change and the image's
    // rectangle in root units.
    EXPECT_EQ(drawn->shader()->name(), "Custom/Shine");
    EXPECT_FLOAT_EQ(drawn->GetFloat("_uvaddspeed"), 0.9f);
    EXPECT_LT(renderer.materials[0]->renderQueue(), drawn->renderQueue());
    EXPECT_LT(drawn->renderQueue(), renderer.materials[2]->renderQueue());
    const glm::vec4 rect = drawn->GetVector("_UIRect");
    EXPECT_FLOAT_EQ(rect.x, -100.0f);
    EXPECT_FLOAT_EQ(rect.y, -30.0f);
    EXPECT_FLOAT_EQ(rect.z, 200.0f);
    EXPECT_FLOAT_EQ(rect.w, 70.0f);
    m.Frame();
    EXPECT_EQ(calls, 2);
    // Frames that are not drawn do not call it, nor does a hidden widget.
    engine::Screen::SetDrawing(false);
    m.Frame();
    engine::Screen::SetDrawing(true);
    EXPECT_EQ(calls, 2);
    shiny->gameObject().SetActive(false);
    m.Frame();
    EXPECT_EQ(calls, 2);
}

TEST(UIBatchTest, ARenderCallbackWithoutAMaterialGetsTheWidgetsOwn) {
    Menu m;
    engine::NullRenderer renderer(m.scene);
    UISprite* a = m.Sprite("a", 0);
    UISprite* b = m.Sprite("b", 1);
    engine::Material* given = nullptr;
    b->onRender = [&](engine::Material& material) { given = &material; };
    m.Frame();
    ASSERT_NE(b->material, nullptr);
    EXPECT_EQ(given, b->material.get());
    EXPECT_EQ(b->material->shader()->name(), "Unlit/UI");
    EXPECT_EQ(a->material, nullptr);
    EXPECT_EQ(m.root->batcher().batches().size(), 2u);
}

}  // namespace
