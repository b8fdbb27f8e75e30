// The UI drawn offscreen over a 3D scene: a sliced sprite keeps its rounded corners at any size, label
// text shows in its colours, and both sit on top of the 3D geometry.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GlesRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/TestFonts.h"

namespace {

struct Image {
    std::vector<uint8_t> rgb;
    int width = 0;
    int height = 0;
    glm::ivec3 At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // Pixels of a screen rectangle matching a test.
    template <class F>
    int Count(int x0, int y0, int x1, int y1, F match) const {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                n += match(At(x, y)) ? 1 : 0;
            }
        }
        return n;
    }
};

bool Near(glm::ivec3 c, glm::ivec3 want, int tolerance = 12) {
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
           std::abs(c.b - want.b) <= tolerance;
}

TEST(UIRenderTest, ASlicedSpriteAndALabelAreDrawnOverTheScene) {
    engine::LogCapture quiet;
    if (!test::HasGl()) {
        GTEST_SKIP() << "no GL ES context here";
    }
    engine::Screen::SetSize(720, 1280);
    test::MountFonts();
    engine::Scene scene;
    engine::GlesRenderer renderer(scene);

    // The 3D scene: a grey box filling the view of a camera that leaves out the UI layer.
    auto* camera = scene.CreateObject("Camera")->AddComponent<engine::Camera>();
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = glm::vec4(0.0f, 0.0f, 0.2f, 1.0f);
    camera->cullingMask = ~(1u << engine::UIRoot::kDefaultLayer);
    engine::GameObject* box = scene.CreateObject("Box");
    box->transform().localPosition = glm::vec3(0.0f, -3.0f, 5.0f);
    auto* boxRenderer = box->AddComponent<engine::MeshRenderer>();
    boxRenderer->mesh = engine::Mesh::Box(glm::vec3(4.0f, 4.0f, 1.0f));
    auto grey = engine::Material::Create("Unlit/Color");
    grey->SetColor(glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
    boxRenderer->materials = {grey};

    engine::GameObject* rootObject = scene.CreateObject("UI Root");
    rootObject->AddComponent<engine::UIRoot>();
    // A red button 300 x 120 centred at UI (0, 300): screen x 210..510, y 280..400.
    engine::GameObject* buttonObject = rootObject->CreateChild("button");
    buttonObject->transform().localPosition = glm::vec3(0.0f, 300.0f, 0.0f);
    auto* button = buttonObject->AddComponent<engine::UISprite>();
    button->spriteName = "rounded";
    button->type = engine::UISpriteType::Sliced;
    button->SetSize(300, 120);
    button->color = glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
    // Text over the grey box: "GO" white then green, 160 units high at UI (0, -300): screen y 860..1020.
    engine::GameObject* labelObject = rootObject->CreateChild("label");
    labelObject->transform().localPosition = glm::vec3(0.0f, -300.0f, 0.0f);
    auto* label = labelObject->AddComponent<engine::UILabel>();
    label->SetSize(600, 160);
    label->fontSize = 160;
    label->alignment = engine::UILabelAlignment::Center;
    label->text = "GO[00ff00]GO[-]";
    label->depth = 1;

    engine::Screen::SetDrawing(true);
    for (int frame = 0; frame < 2; ++frame) {
        scene.Tick(1.0f / 60.0f);
    }
    Image img;
    ASSERT_TRUE(engine::Screen::Capture(img.rgb, img.width, img.height));
    ASSERT_EQ(img.width, 720);
    ASSERT_EQ(img.height, 1280);

    const glm::ivec3 red(255, 0, 0), background(0, 0, 51), white(255, 255, 255), green(0, 255, 0);
    EXPECT_TRUE(Near(img.At(360, 340), red)) << img.At(360, 340).r;
    EXPECT_TRUE(Near(img.At(213, 340), red));  // inside the left border, at full size
    EXPECT_TRUE(Near(img.At(360, 283), red));  // inside the top border
    // The rounded corners: the corner pixel shows the background, a pixel 20 in is red.
    EXPECT_TRUE(Near(img.At(211, 281), background)) << img.At(211, 281).b;
    EXPECT_TRUE(Near(img.At(230, 300), red));
    EXPECT_TRUE(Near(img.At(200, 340), background));  // outside

    // The label: both colours appear over the box, the box shows between the letters, and nothing
    // of the text leaks far outside its rectangle.
    const glm::ivec3 greyPixel = img.At(360, 1100);
    EXPECT_TRUE(Near(greyPixel, glm::ivec3(128, 128, 128), 20)) << greyPixel.r;
    const int whites = img.Count(60, 860, 360, 1020, [&](glm::ivec3 c) { return Near(c, white, 20); });
    const int greens = img.Count(360, 860, 660, 1020, [&](glm::ivec3 c) { return Near(c, green, 40); });
    EXPECT_GT(whites, 2000);
    EXPECT_GT(greens, 2000);
    EXPECT_EQ(img.Count(60, 860, 360, 1020, [&](glm::ivec3 c) { return Near(c, green, 40); }), 0);
    EXPECT_EQ(img.Count(0, 1040, 720, 1100, [&](glm::ivec3 c) { return Near(c, white, 60); }), 0);
    EXPECT_EQ(renderer.LastStats().cameras, 2);
    // The box, then one batch for the sprite and one for the text.
    EXPECT_EQ(renderer.LastStats().drawCalls, 3);
}

}  // namespace
