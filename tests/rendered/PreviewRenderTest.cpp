// The role preview drawn offscreen: each role stands whole in the 512 x 512 image over a transparent
// background, the gift box too, and the glow of the opening box shows. Writes the images to /tmp
// (composited over grey) for a look: preview_role01.png, preview_role04.png, preview_role09.png,
// preview_box.png, preview_box_open.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "content/actors/GiftBox.h"
#include "content/actors/RoleModels.h"
#include "content/scene/FakeStage.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/ImageFile.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/render/GlesRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/UIRoot.h"
#include "game/data/Csv.h"
#include "game/data/CsvUtils.h"
#include "game/platform/FakeManager.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/TestPaths.h"

namespace {

constexpr int kSize = FakeManager::kTextureSize;

struct Picture {
    std::vector<uint8_t> rgba;
    int Alpha(int x, int y) const {
        return rgba[(static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4 + 3];
    }
    // Pixels of a rectangle whose alpha passes the test.
    template <class F>
    int Count(int x0, int y0, int x1, int y1, F match) const {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                n += match(Alpha(x, y)) ? 1 : 0;
            }
        }
        return n;
    }
    // Rows and columns holding opaque pixels: top, bottom, left, right (-1 when none).
    glm::ivec4 OpaqueExtent() const {
        glm::ivec4 e(kSize, -1, kSize, -1);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                if (Alpha(x, y) == 255) {
                    e = {std::min(e.x, y), std::max(e.y, y), std::min(e.z, x), std::max(e.w, x)};
                }
            }
        }
        return e.y < 0 ? glm::ivec4(-1) : e;
    }
    // Over mid grey, so what the alpha leaves out shows.
    void Save(const std::string& path) const {
        std::vector<uint8_t> rgb(static_cast<size_t>(kSize) * kSize * 3);
        for (size_t i = 0; i < static_cast<size_t>(kSize) * kSize; ++i) {
            const float a = static_cast<float>(rgba[i * 4 + 3]) / 255.0f;
            for (size_t c = 0; c < 3; ++c) {
                const float src = static_cast<float>(rgba[i * 4 + c]);
                rgb[i * 3 + c] = static_cast<uint8_t>(std::min(255.0f, src * a + 96.0f * (1.0f - a) + 0.5f));
            }
        }
        std::string error;
        EXPECT_TRUE(engine::ImageFile::WritePng(path, kSize, kSize, rgb, &error)) << error;
    }
};

class PreviewRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::HasGl()) {
            GTEST_SKIP() << "no GL ES context here";
        }
        engine::Time::Reset();
        engine::Resources::MountText("data/", test::ContentTablesDir(), ".csv");
        csv = std::make_unique<Csv>();
        CsvUtils::Load(csv.get());
        content::RoleModels::Register();
        content::FakeStage::Register();
        scene = std::make_unique<engine::Scene>();
        renderer = std::make_unique<engine::GlesRenderer>(*scene);

        // The game's sun and its camera on the track, which must not see the stage (nor the stage it).
        engine::GameObject* sun = scene->CreateObject("Sun");
        sun->transform().SetLocalEulerAngles({50.0f, -30.0f, 0.0f});
        sun->AddComponent<engine::Light>()->intensity = 0.85f;
        engine::GameObject* lens = scene->CreateObject("Main Camera");
        lens->transform().localPosition = {0.0f, 3.0f, -4.4f};
        auto* main = lens->AddComponent<engine::Camera>();
        main->isMain = true;
        main->cullingMask = ~(engine::LayerMask::Of(engine::UIRoot::kDefaultLayer) |
                              engine::LayerMask::Of(content::FakeStage::kLayer));

        // Track geometry right behind the role's place: the stage cameras must not draw it.
        engine::GameObject* wall = scene->CreateObject("Wall");
        wall->transform().localPosition = content::FakeStage::kPosition + glm::vec3(0.0f, 1.0f, 1.5f);
        wall->AddComponent<engine::MeshRenderer>(engine::Mesh::Box(glm::vec3(8.0f, 8.0f, 0.5f)),
                                                 engine::Material::Create("Unlit/Color"));

        stage = content::FakeStage::Place(*scene);
        ASSERT_NE(stage, nullptr);
        manager = stage->GetComponent<FakeManager>();
        ASSERT_NE(manager, nullptr);
        engine::Screen::SetDrawing(true);
        Frames(1);
    }
    void TearDown() override {
        engine::Screen::SetDrawing(false);
        renderer.reset();  // it leaves the scene's systems first
        scene.reset();
        CsvUtils::Reset();
        engine::Resources::UnmountAll();
    }

    void Frames(int n, float dt = 1.0f / 30.0f) {
        for (int i = 0; i < n; ++i) {
            scene->Tick(dt);
        }
    }
    Picture Read() const {
        Picture p;
        EXPECT_TRUE(renderer->ReadPixels(*manager->ModelTex, p.rgba));
        EXPECT_EQ(p.rgba.size(), static_cast<size_t>(kSize) * kSize * 4);
        return p;
    }
    static void ExpectTransparentBorder(const Picture& p) {
        constexpr int kBorder = 6;
        const auto opaque = [](int a) { return a > 0; };
        EXPECT_EQ(p.Count(0, 0, kSize, kBorder, opaque), 0) << "top";
        EXPECT_EQ(p.Count(0, kSize - kBorder, kSize, kSize, opaque), 0) << "bottom";
        EXPECT_EQ(p.Count(0, 0, kBorder, kSize, opaque), 0) << "left";
        EXPECT_EQ(p.Count(kSize - kBorder, 0, kSize, kSize, opaque), 0) << "right";
    }

    std::unique_ptr<Csv> csv;
    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<engine::GlesRenderer> renderer;
    engine::GameObject* stage = nullptr;
    FakeManager* manager = nullptr;
};

TEST_F(PreviewRenderTest, EachRoleStandsWholeInTheMiddleOfATransparentImage) {
    engine::LogCapture quiet;
    for (int id : {1, 4, 9}) {
        SCOPED_TRACE(id);
        manager->CreateReward(id);
        Frames(20);
        const Picture p = Read();
        p.Save(fmt::format("/tmp/preview_role{:02}.png", id));
        ExpectTransparentBorder(p);
        // The figure: solid in the middle, tall enough to read, standing near the bottom.
        const auto solid = [](int a) { return a == 255; };
        EXPECT_GT(p.Count(kSize / 2 - 40, kSize / 2 - 40, kSize / 2 + 40, kSize / 2 + 40, solid), 2000);
        const glm::ivec4 e = p.OpaqueExtent();
        const int height = e.y - e.x;
        EXPECT_GT(height, kSize * 7 / 10) << e.x << ".." << e.y;
        EXPECT_GT(e.y, kSize * 8 / 10);
        EXPECT_LT(std::abs((e.z + e.w) / 2 - kSize / 2), kSize / 10) << e.z << ".." << e.w;
    }
    // The stage is the stage cameras' alone.
    EXPECT_EQ(renderer->LastStats().cameras, 2);
}

TEST_F(PreviewRenderTest, TheGiftBoxShowsAndItsGlowLightsTheImageWhileItOpens) {
    engine::LogCapture quiet;
    manager->ShowBox();
    ASSERT_TRUE(manager->boxAnim);
    manager->boxAnim->Play(content::GiftBox::kIdle);
    Frames(20);
    const Picture idle = Read();
    idle.Save("/tmp/preview_box.png");
    ExpectTransparentBorder(idle);
    const auto solid = [](int a) { return a == 255; };
    EXPECT_GT(idle.Count(kSize / 2 - 40, kSize / 2 - 20, kSize / 2 + 40, kSize / 2 + 60, solid), 4000);
    const auto faint = [](int a) { return a > 0 && a < 255; };
    const int glowBefore = idle.Count(0, 0, kSize, kSize, faint);

    // The dialog's opening: the box animation, the glow at 1.2 s.
    manager->boxAnim->Play(content::GiftBox::kAnim);
    Frames(36);
    manager->fx1->SetActive(true);
    Frames(8);
    const Picture open = Read();
    open.Save("/tmp/preview_box_open.png");
    EXPECT_GT(open.Count(0, 0, kSize, kSize, faint), glowBefore + 5000);
    // At 1.7 s the box goes and the burst plays.
    Frames(6);
    manager->fx->SetActive(true);
    manager->HideBox();
    Frames(6);
    const Picture burst = Read();
    burst.Save("/tmp/preview_box_burst.png");
    EXPECT_GT(burst.Count(0, 0, kSize, kSize, [](int a) { return a > 0; }), 3000);
}

}  // namespace
