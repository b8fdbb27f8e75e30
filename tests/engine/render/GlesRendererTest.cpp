// Rendered checks on the offscreen GL ES context: placement, fog, sky, shared materials, render textures,
// shadows, batching and every built-in shader.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/FadeModel.h"
#include "engine/render/Light.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "tests/engine/render/RenderFixture.h"

namespace {

using rendertest::AddBox;
using rendertest::Near;
using rendertest::Unlit;
const glm::ivec3 kRed(255, 0, 0);
const glm::ivec3 kBlue(0, 0, 255);

class GlesRendererTest : public rendertest::RenderedTest {
protected:
    // An offscreen camera on layer 5 sees a box drawn with `boxMaterial` into `target`; the screen camera
    // sees a quad showing the target's picture. Returns the offscreen camera.
    engine::Camera* ShowThroughTarget(const std::shared_ptr<engine::RenderTexture>& target,
                                      const std::shared_ptr<engine::Material>& boxMaterial) {
        engine::GameObject* eye = scene->CreateObject("Eye");
        eye->transform().localPosition = {100, 0, 0};
        auto* offscreen = eye->AddComponent<engine::Camera>();
        offscreen->targetTexture = target;
        offscreen->cullingMask = 1u << 5;
        offscreen->depth = -1;
        AddBox(*scene, {100, 0, 5}, boxMaterial)->gameObject().SetLayer(5);
        camera->cullingMask = 1u;
        auto show = engine::Material::Create("Unlit/Texture");
        show->SetTexture("_MainTex", target);
        engine::GameObject* quad = scene->CreateObject("Quad");
        quad->transform().localPosition = {0, 0, 2};
        quad->AddComponent<engine::MeshRenderer>(engine::Mesh::Quad({4, 4}), show);
        return offscreen;
    }
};

TEST_F(GlesRendererTest, RedBoxInFrontOfTheCameraOnBlue) {
    AddBox(*scene, {0, 0, 5}, Unlit({1, 0, 0, 1}));
    ASSERT_TRUE(Draw());
    EXPECT_EQ(Centre(), kRed);
    EXPECT_EQ(Pixel(0, 0), kBlue);
    EXPECT_EQ(Pixel(kWidth - 1, kHeight - 1), kBlue);
    EXPECT_TRUE(renderer->drawsPixels());
    EXPECT_EQ(renderer->LastStats().drawCalls, 1);
    EXPECT_EQ(renderer->LastStats().triangles, 12);
}

// +x is right and +y is up on screen; a mirrored box is still drawn front side out; behind the camera
// nothing shows.
TEST_F(GlesRendererTest, PlacementFollowsTheLeftHandedWorld) {
    struct Case {
        glm::vec3 position;
        glm::vec3 scale;
        glm::ivec2 redAt;
        glm::ivec2 blueAt;
    };
    const Case cases[] = {
        {{1.2f, 0, 5}, {1, 1, 1}, {54, 48}, {10, 48}},
        {{0, 2.0f, 5}, {1, 1, 1}, {32, 12}, {32, 84}},
        {{0, 0, 5}, {-1, 1, 1}, {32, 48}, {2, 2}},
        {{0, 0, 5}, {1, -1, -1}, {32, 48}, {2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.position.x << "," << c.position.y << " scale "
                                        << c.scale.x << "," << c.scale.y << "," << c.scale.z);
        engine::MeshRenderer* box = AddBox(*scene, c.position, Unlit({1, 0, 0, 1}));
        box->transform().localScale = c.scale;
        ASSERT_TRUE(Draw());
        EXPECT_EQ(Pixel(c.redAt.x, c.redAt.y), kRed);
        EXPECT_EQ(Pixel(c.blueAt.x, c.blueAt.y), kBlue);
        scene->Destroy(&box->gameObject());
        scene->Tick(0.0f);
    }
    AddBox(*scene, {0, 0, -5}, Unlit({1, 0, 0, 1}));
    ASSERT_TRUE(Draw());
    EXPECT_EQ(Centre(), kBlue);
    EXPECT_EQ(renderer->LastStats().culledRenderers, 1);
}

TEST_F(GlesRendererTest, SceneTickDrawsThroughTheRenderStep) {
    AddBox(*scene, {0, 0, 5}, Unlit({1, 0, 0, 1}));
    scene->Tick(1.0f / 60.0f);
    std::vector<uint8_t> rgb;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(engine::Screen::Capture(rgb, w, h));
    const size_t i = (static_cast<size_t>(h / 2) * static_cast<size_t>(w) + static_cast<size_t>(w / 2)) * 3;
    EXPECT_EQ(glm::ivec3(rgb[i], rgb[i + 1], rgb[i + 2]), kRed);
}

// Linear fog by distance: before the start the object's colour, past the end the fog colour, between a blend.
TEST_F(GlesRendererTest, FogBlendsDistantObjectsTowardsTheFogColour) {
    engine::RenderSettings::fog = true;
    engine::RenderSettings::fogColor = glm::vec4(0, 1, 0, 1);
    engine::RenderSettings::fogStartDistance = 10.0f;
    engine::RenderSettings::fogEndDistance = 60.0f;
    struct Case {
        float distance;
        glm::ivec3 expected;
        int tolerance;
    };
    const Case cases[] = {{5.0f, kRed, 2}, {35.0f, {128, 128, 0}, 12}, {100.0f, {0, 255, 0}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // Scaled with distance so it covers the centre; its front face is at distance - size / 2.
        const float size = c.distance * 0.2f;
        engine::MeshRenderer* box =
            AddBox(*scene, {0, 0, c.distance + size * 0.5f}, Unlit({1, 0, 0, 1}), size);
        ASSERT_TRUE(Draw());
        EXPECT_TRUE(Near(Centre(), c.expected, c.tolerance)) << testing::PrintToString(Centre());
        scene->Destroy(&box->gameObject());
        scene->Tick(0.0f);
    }
}

TEST_F(GlesRendererTest, SkyGradientRunsFromBottomToTopColour) {
    auto sky = engine::Material::Create("Custom/Sky");
    sky->SetColor("_TopColor", {0, 1, 0, 1});
    sky->SetColor("_BottomColor", {1, 0, 0, 1});
    sky->SetFloat("_GradientStart", -0.4f);
    sky->SetFloat("_GradientEnd", 0.4f);
    engine::RenderSettings::skybox = sky;
    camera->clearFlags = engine::CameraClearFlags::Skybox;
    ASSERT_TRUE(Draw());
    const glm::ivec3 top = Pixel(32, 0);
    const glm::ivec3 middle = Pixel(32, kHeight / 2);
    const glm::ivec3 bottom = Pixel(32, kHeight - 1);
    EXPECT_TRUE(Near(top, {0, 255, 0}, 4)) << testing::PrintToString(top);
    EXPECT_TRUE(Near(bottom, {255, 0, 0}, 4)) << testing::PrintToString(bottom);
    EXPECT_TRUE(Near(middle, {128, 128, 0}, 8)) << testing::PrintToString(middle);
    EXPECT_EQ(renderer->LastStats().drawCalls, 1);

    // Objects draw over the sky; a solid-colour camera skips it.
    AddBox(*scene, {0, 0, 5}, Unlit({0, 0, 1, 1}));
    ASSERT_TRUE(Draw());
    EXPECT_EQ(Centre(), kBlue);
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = {1, 1, 1, 1};
    ASSERT_TRUE(Draw());
    EXPECT_EQ(Pixel(32, 0), glm::ivec3(255, 255, 255));
}

TEST_F(GlesRendererTest, ChangingASharedMaterialChangesEveryRendererUsingIt) {
    auto shared = Unlit({1, 0, 0, 1});
    AddBox(*scene, {-1.2f, 0, 5}, shared);
    AddBox(*scene, {1.2f, 0, 5}, shared);
    AddBox(*scene, {0, 2.0f, 5}, Unlit({1, 1, 1, 1}));
    ASSERT_TRUE(Draw());
    EXPECT_EQ(Pixel(10, 48), kRed);
    EXPECT_EQ(Pixel(54, 48), kRed);
    shared->SetColor("_Color", {0, 1, 0, 1});
    ASSERT_TRUE(Draw());
    EXPECT_EQ(Pixel(10, 48), glm::ivec3(0, 255, 0));
    EXPECT_EQ(Pixel(54, 48), glm::ivec3(0, 255, 0));
    EXPECT_EQ(Pixel(32, 12), glm::ivec3(255, 255, 255));
    // A shader swap on the shared material shows on both too.
    ASSERT_TRUE(shared->SetShader("Mobile/Diffuse"));
    shared->SetColor("_Color", {1, 1, 1, 1});
    engine::RenderSettings::ambientLight = {0.25f, 0.25f, 0.25f, 1};
    ASSERT_TRUE(Draw());
    EXPECT_TRUE(Near(Pixel(10, 48), {64, 64, 64}, 2)) << testing::PrintToString(Pixel(10, 48));
    EXPECT_EQ(Pixel(10, 48), Pixel(54, 48));
}

TEST_F(GlesRendererTest, RenderTextureIsReadBackAndSampledAsATexture) {
    // An offscreen camera on layer 5 sees a red box; the screen camera sees a quad showing its picture.
    auto target = engine::RenderTexture::Create(32, 32);
    engine::Camera* offscreen = ShowThroughTarget(target, Unlit({1, 0, 0, 1}));
    offscreen->clearFlags = engine::CameraClearFlags::SolidColor;
    offscreen->backgroundColor = {1, 1, 0, 1};

    ASSERT_TRUE(Draw());
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(renderer->ReadPixels(*target, rgba));
    ASSERT_EQ(rgba.size(), 32u * 32u * 4u);
    auto at = [&rgba](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * 32 + static_cast<size_t>(x)) * 4;
        return glm::ivec3(rgba[i], rgba[i + 1], rgba[i + 2]);
    };
    EXPECT_EQ(at(16, 16), kRed);
    EXPECT_EQ(at(0, 0), glm::ivec3(255, 255, 0));
    EXPECT_EQ(Centre(), kRed);
    EXPECT_EQ(renderer->LastStats().cameras, 2);
}

// A render texture drawn on frames back to back: sampled, it shows the picture of the frame before when
// the renderer samples last frames (the rasteriser never waits for this frame's picture), the fresh one
// otherwise. Reading it back always gives the newest picture; the first frame, and a frame drawn twice,
// show their own.
TEST_F(GlesRendererTest, ALiveRenderTextureShowsTheLastOrThisFramesPicture) {
    for (const bool lastFrame : {false, true}) {
        SCOPED_TRACE(lastFrame ? "sampling last frames" : "sampling this frame");
        TearDown();  // a fresh scene and renderer per case
        SetUp();
        renderer->sampleLastFrame = lastFrame;
        auto target = engine::RenderTexture::Create(16, 16);
        auto colour = Unlit({1, 0, 0, 1});
        engine::Camera* offscreen = ShowThroughTarget(target, colour);
        // A new scene frame drawn through the render step, then drawn again and read back.
        auto nextFrame = [this] {
            engine::Screen::SetDrawing(true);
            scene->Tick(1.0f / 60.0f);
            return Draw();
        };

        ASSERT_TRUE(nextFrame());
        EXPECT_EQ(Centre(), kRed);
        colour->SetColor({0, 0, 1, 1});
        ASSERT_TRUE(Draw());  // the same frame again: its own picture
        EXPECT_EQ(Centre(), kBlue);
        colour->SetColor({0, 1, 0, 1});
        ASSERT_TRUE(nextFrame());
        EXPECT_EQ(Centre(), lastFrame ? kBlue : glm::ivec3(0, 255, 0));
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(renderer->ReadPixels(*target, rgba));
        const size_t centre = (8 * 16 + 8) * 4;
        EXPECT_EQ(glm::ivec3(rgba[centre], rgba[centre + 1], rgba[centre + 2]), glm::ivec3(0, 255, 0));
        ASSERT_TRUE(nextFrame());
        EXPECT_EQ(Centre(), glm::ivec3(0, 255, 0));
        EXPECT_EQ(renderer->gpuObjects().surfaces, lastFrame ? 2u : 1u);
        // No longer drawn, it gives up its spare surface within a few seconds and still shows its picture.
        offscreen->SetEnabled(false);
        for (int i = 0; i < 300; ++i) {
            ASSERT_TRUE(nextFrame());
        }
        EXPECT_EQ(renderer->gpuObjects().surfaces, 1u);
        EXPECT_EQ(Centre(), glm::ivec3(0, 255, 0));
    }
}

// Texture rows are top first: the top row shows at the top of a quad (uv v = 1).
TEST_F(GlesRendererTest, TexturesShowTopRowAtTheTop) {
    std::vector<uint8_t> px = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    auto texture = engine::Texture::FromPixels(2, 2, px);
    ASSERT_NE(texture, nullptr);
    texture->filterMode = engine::FilterMode::Point;
    auto material = engine::Material::Create("Unlit/Texture");
    material->SetMainTexture(texture);
    engine::GameObject* quad = scene->CreateObject("Quad");
    quad->transform().localPosition = {0, 0, 1};
    quad->AddComponent<engine::MeshRenderer>(engine::Mesh::Quad({4, 4}), material);
    ASSERT_TRUE(Draw());
    EXPECT_EQ(Pixel(32, 30), kRed);
    EXPECT_EQ(Pixel(32, 66), kBlue);
    // Edits reach the GPU after Apply.
    texture->SetPixel(0, 0, {0, 1, 0, 1});
    texture->SetPixel(1, 0, {0, 1, 0, 1});
    texture->Apply();
    ASSERT_TRUE(Draw());
    EXPECT_EQ(Pixel(32, 30), glm::ivec3(0, 255, 0));
}

// A texture that gives up its CPU copy is flipped in place (odd heights too) and then lives only on the
// GPU; Apply without pixels keeps the GPU image, and a whole image through SetPixels brings it back.
TEST_F(GlesRendererTest, ATextureWithoutItsCpuCopyStillShowsAndCanBeRefilled) {
    const std::vector<uint8_t> rgb = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};  // top to bottom
    auto texture = engine::Texture::FromPixels(1, 3, rgb);
    ASSERT_NE(texture, nullptr);
    texture->filterMode = engine::FilterMode::Point;
    texture->keepPixels = false;
    auto material = engine::Material::Create("Unlit/Texture");
    material->SetMainTexture(texture);
    engine::GameObject* quad = scene->CreateObject("Quad");
    quad->transform().localPosition = {0, 0, 4};  // the whole quad in view
    quad->AddComponent<engine::MeshRenderer>(engine::Mesh::Quad({4, 4}), material);
    const auto expectRows = [this](glm::ivec3 top, glm::ivec3 middle, glm::ivec3 bottom) {
        EXPECT_EQ(Pixel(32, 20), top);
        EXPECT_EQ(Pixel(32, 48), middle);
        EXPECT_EQ(Pixel(32, 76), bottom);
    };
    ASSERT_TRUE(Draw());
    expectRows(kRed, {0, 255, 0}, kBlue);
    EXPECT_FALSE(texture->hasPixels());
    EXPECT_EQ(texture->GetPixel(0, 0), glm::vec4(0.0f));
    texture->SetPixel(0, 0, {1, 1, 1, 1});  // no copy to edit: ignored
    texture->Apply();
    ASSERT_TRUE(Draw());
    expectRows(kRed, {0, 255, 0}, kBlue);
    EXPECT_FALSE(texture->SetPixels({1, 2, 3, 4}));
    const std::vector<uint8_t> bgr = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255};
    ASSERT_TRUE(texture->SetPixels(bgr));
    texture->Apply();
    ASSERT_TRUE(Draw());
    expectRows(kBlue, {0, 255, 0}, kRed);
    EXPECT_FALSE(texture->hasPixels());
}

TEST_F(GlesRendererTest, ShadowsDarkenWhatIsBelowACaster) {
    engine::RenderSettings::ambientLight = {0.2f, 0.2f, 0.2f, 1};
    camera->transform().localPosition = {0, 10, 0};
    camera->transform().SetLocalEulerAngles({90, 0, 0});  // straight down, screen up = +z
    engine::GameObject* sun = scene->CreateObject("Sun");
    sun->transform().SetLocalEulerAngles({60, 0, 0});  // travels down and towards +z
    auto* light = sun->AddComponent<engine::Light>();
    light->color = {1, 1, 1, 1};
    auto white = engine::Material::Create("Mobile/Diffuse");
    engine::GameObject* ground = scene->CreateObject("Ground");
    auto* groundRenderer = ground->AddComponent<engine::MeshRenderer>(engine::Mesh::Plane({40, 40}), white);
    // Its shadow falls on the ground below the camera, the caster itself stays out of the centre.
    AddBox(*scene, {0, 3, -1.5f}, white, 1.5f);

    engine::RenderSettings::shadows = false;
    ASSERT_TRUE(Draw());
    EXPECT_GT(Centre().x, 200);
    EXPECT_EQ(renderer->LastStats().shadowDrawCalls, 0);

    engine::RenderSettings::shadows = true;
    ASSERT_TRUE(Draw());
    EXPECT_LT(Centre().x, 80) << testing::PrintToString(Centre());
    EXPECT_GT(Pixel(0, 0).x, 200) << testing::PrintToString(Pixel(0, 0));
    EXPECT_EQ(renderer->LastStats().shadowDrawCalls, 1);  // both casters in one merged draw

    light->shadowStrength = 0.5f;
    ASSERT_TRUE(Draw());
    EXPECT_GT(Centre().x, 120);
    EXPECT_LT(Centre().x, 200);

    light->shadowStrength = 1.0f;
    groundRenderer->receiveShadows = false;
    ASSERT_TRUE(Draw());
    EXPECT_GT(Centre().x, 200);

    groundRenderer->receiveShadows = true;
    light->shadowStrength = 0.0f;
    ASSERT_TRUE(Draw());
    EXPECT_GT(Centre().x, 200);
    EXPECT_EQ(renderer->LastStats().shadowDrawCalls, 0);
}

// Merged batches are transformed on the CPU: the picture must match drawing every box alone.
TEST_F(GlesRendererTest, BatchedDrawsMatchSingleDraws) {
    auto a = engine::Material::Create("Mobile/Diffuse");
    a->SetColor("_Color", {0.9f, 0.3f, 0.2f, 1});
    auto b = engine::Material::Create("Mobile/CustomDiffuse");
    engine::GameObject* sun = scene->CreateObject("Sun");
    sun->transform().SetLocalEulerAngles({50, 30, 0});
    sun->AddComponent<engine::Light>();
    for (int i = 0; i < 20; ++i) {
        engine::MeshRenderer* box =
            AddBox(*scene, {(i % 5) - 2.0f, (i / 5) - 1.5f, 8.0f + i * 0.3f}, i % 3 == 0 ? b : a, 0.7f, true);
        box->transform().SetLocalEulerAngles({i * 17.0f, i * 29.0f, 0});
        if (i == 7) {
            box->transform().localScale = {-0.7f, 0.7f, 0.7f};
        }
    }
    ASSERT_TRUE(Draw());
    EXPECT_EQ(renderer->LastStats().drawCalls, 2);
    std::vector<uint8_t> batched;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(engine::Screen::Capture(batched, w, h));
    renderer->batching = false;
    ASSERT_TRUE(Draw());
    EXPECT_EQ(renderer->LastStats().drawCalls, 20);
    std::vector<uint8_t> single;
    ASSERT_TRUE(engine::Screen::Capture(single, w, h));
    ASSERT_EQ(batched.size(), single.size());
    int differing = 0;
    for (size_t i = 0; i < batched.size(); ++i) {
        differing += std::abs(batched[i] - single[i]) > 2 ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(GlesRendererTest, EveryBuiltInShaderCompilesAndDraws) {
    engine::LogCapture log;
    engine::RenderSettings::fog = true;
    engine::RenderSettings::shadows = true;
    engine::GameObject* sun = scene->CreateObject("Sun");
    sun->transform().SetLocalEulerAngles({50, 30, 0});
    sun->AddComponent<engine::Light>();
    const char* names[] = {"Unlit/SnowShader", "Mobile/CustomDiffuse", "Legacy Shaders/Diffuse",
                           "Mobile/Diffuse",   "Custom/Sky",           "Custom/HoleWall",
                           "Custom/DoorWall",  "Custom/WallOutline",   "Custom/VolumeShadow",
                           "Custom/Shine",     "Unlit/Color",          "Unlit/Texture",
                           "Unlit/Transparent"};
    float x = -2.0f;
    for (const char* name : names) {
        ASSERT_NE(engine::Shader::Find(name), nullptr) << name;
        auto material = engine::Material::Create(name);
        EXPECT_EQ(material->shader()->name(), name);
        material->SetVector("_PlayerPos", {x, 0, 6, 1});
        material->SetFloat("_TurnOn", 1.0f);
        AddBox(*scene, {x, 0, 6}, material, 0.4f);
        x += 0.4f;
    }
    engine::RenderSettings::skybox = engine::Material::Create("Custom/Sky");
    camera->clearFlags = engine::CameraClearFlags::Skybox;
    ASSERT_TRUE(Draw());
    EXPECT_FALSE(log.Contains("does not compile")) << (log.Lines().empty() ? "" : log.Lines().front().text);
    EXPECT_FALSE(log.Contains("does not link"));
}

// The fading wall shaders draw exactly what their CPU twin (engine::FadeModel) keeps: a wall plane
// across the view, with the runner's box behind it, in front of it or level with it, is compared pixel
// by pixel with the model's share at that point and the dither's 4 x 4 pattern.
TEST_F(GlesRendererTest, TheFadingWallShadersDrawWhatTheirCpuTwinKeeps) {
    constexpr int kBayer[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
    constexpr float kWallZ = 4.0f;  // the face the camera sees
    engine::RenderSettings::ambientLight = glm::vec4(1.0f);
    struct Case {
        const char* shader;
        glm::vec4 sightPos;
        glm::vec4 sightBox;
        glm::vec4 playerPos;  // the hole wall's own fade
        bool someFaded;
        bool someWhole;
    };
    const Case cases[] = {
        // The runner well behind the wall, a little off the axis: a dithered ellipse round it.
        {"Custom/WallOutline", {0.3f, -1.2f, 9.0f, 1.0f}, {0.8f, 1.6f, 0, 0}, {}, true, true},
        {"Custom/DoorWall", {-0.2f, -0.9f, 7.0f, 1.0f}, {1.4f, 1.0f, 0, 0}, {}, true, true},
        // Level with the wall's face, just past it and past it: the rim stays, comes away, is gone.
        {"Custom/WallOutline", {0.0f, -1.0f, kWallZ + 0.1f, 1.0f}, {0.8f, 2.0f, 0, 0}, {}, false, true},
        {"Custom/WallOutline", {0.0f, -1.0f, kWallZ + 0.35f, 1.0f}, {0.8f, 2.0f, 0, 0}, {}, false, true},
        {"Custom/WallOutline", {0.0f, -1.0f, kWallZ + 0.8f, 1.0f}, {0.8f, 2.0f, 0, 0}, {}, true, true},
        // Unfed: whole.
        {"Custom/DoorWall", {0.0f, -1.0f, 9.0f, 0.0f}, {0.8f, 2.0f, 0, 0}, {}, false, true},
        // The hole wall: its fade round "_PlayerPos" and the sight fade together.
        {"Custom/HoleWall",
         {0.6f, -1.0f, 8.0f, 1.0f},
         {0.8f, 2.0f, 0, 0},
         {-1.0f, 0.5f, kWallZ + 1.0f, 1.0f},
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shader << " runner at " << c.sightPos.x << "," << c.sightPos.y
                                        << "," << c.sightPos.z);
        auto material = engine::Material::Create(c.shader);
        material->SetColor("_Color", {1, 0, 0, 1});
        material->SetVector("_SightPos", c.sightPos);
        material->SetVector("_SightBox", c.sightBox);
        material->SetVector("_PlayerPos", c.playerPos);
        material->SetFloat("_FadeNear", 1.0f);
        material->SetFloat("_FadeFar", 2.0f);
        engine::MeshRenderer* wall = AddBox(*scene, {0, 0, kWallZ + 0.05f}, material);
        wall->transform().localScale = {20.0f, 20.0f, 0.1f};
        ASSERT_TRUE(Draw());
        int wrong = 0;
        int faded = 0;
        int whole = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const int fx = x;
                const int fy = kHeight - 1 - y;  // gl_FragCoord counts rows from the bottom
                glm::vec3 origin;
                glm::vec3 dir;
                camera->ScreenPointToRay({fx + 0.5f, fy + 0.5f}, origin, dir);
                const glm::vec3 point = origin + dir * ((kWallZ - origin.z) / dir.z);
                const float keep = engine::FadeModel::Keep(*material, camera->transform().position(), point);
                const bool drawn = keep * 16.0f > static_cast<float>(kBayer[(fy & 3) * 4 + (fx & 3)]) + 0.5f;
                const bool shown = Pixel(x, y) != kBlue;
                wrong += drawn != shown ? 1 : 0;
                faded += keep < 0.01f ? 1 : 0;
                whole += keep > 0.99f ? 1 : 0;
            }
        }
        // Rounding where the share crosses a dither step may flip a pixel here and there.
        EXPECT_LE(wrong, kWidth * kHeight / 200);
        EXPECT_EQ(faded > 0, c.someFaded) << faded;
        EXPECT_EQ(whole > 0, c.someWhole) << whole;
        scene->Destroy(&wall->gameObject());
        scene->Tick(0.0f);
    }
}

// Shaders that differ only in render state share one linked program; each still draws with its own
// fog switch, whichever of them the pass draws first.
TEST_F(GlesRendererTest, ShadersWithTheSameSourcesShareOneProgramAndKeepTheirOwnFog) {
    engine::RenderSettings::fog = true;
    engine::RenderSettings::fogColor = glm::vec4(0, 1, 0, 1);
    engine::RenderSettings::fogStartDistance = 1.0f;
    engine::RenderSettings::fogEndDistance = 2.0f;
    const char* body = R"(
uniform vec4 _Color;
void main() { o_Color = vec4(Fog(_Color.rgb), 1.0); }
)";
    const auto define = [body](const char* name, bool fog, const char* fragment) {
        return engine::Shader::Register(engine::ShaderDef{
            .name = name,
            .vertexSource = "void main() { StandardVertex(); }",
            .fragmentSource = fragment != nullptr ? fragment : body,
            .properties = {{"_Color", engine::ShaderPropertyType::Color, glm::vec4(1, 0, 0, 1), -1}},
            .fog = fog,
        });
    };
    ASSERT_TRUE(define("Test/Fogged", true, nullptr));
    ASSERT_TRUE(define("Test/Clear", false, nullptr));
    ASSERT_TRUE(define("Test/Other", false, "uniform vec4 _Color;\nvoid main() { o_Color = _Color; }\n"));
    // Left fogged, right clear; then the other way round, so each shader is drawn first once.
    for (bool foggedLeft : {true, false}) {
        SCOPED_TRACE(foggedLeft ? "fogged left" : "fogged right");
        const float side = foggedLeft ? -4.8f : 4.8f;
        engine::MeshRenderer* fogged =
            AddBox(*scene, {side, 0, 20}, engine::Material::Create("Test/Fogged"), 3.0f);
        engine::MeshRenderer* clear =
            AddBox(*scene, {-side, 0, 20}, engine::Material::Create("Test/Clear"), 3.0f);
        ASSERT_TRUE(Draw());
        const glm::ivec3 left = Pixel(10, 48);
        const glm::ivec3 right = Pixel(54, 48);
        EXPECT_EQ(foggedLeft ? left : right, glm::ivec3(0, 255, 0));
        EXPECT_EQ(foggedLeft ? right : left, kRed);
        EXPECT_EQ(renderer->gpuObjects().programs, 1u);
        scene->Destroy(&fogged->gameObject());
        scene->Destroy(&clear->gameObject());
        scene->Tick(0.0f);
    }
    AddBox(*scene, {0, 0, 20}, engine::Material::Create("Test/Other"), 3.0f);
    ASSERT_TRUE(Draw());
    EXPECT_EQ(Centre(), kRed);
    EXPECT_EQ(renderer->gpuObjects().programs, 2u);
}

TEST_F(GlesRendererTest, ABrokenRegisteredShaderIsReportedAndSkipped) {
    engine::LogCapture log;
    ASSERT_TRUE(engine::Shader::Register(engine::ShaderDef{
        .name = "Test/Broken",
        .vertexSource = "void main() { StandardVertex(); }",
        .fragmentSource = "void main() { o_Color = vec4(undefinedThing); }",
    }));
    AddBox(*scene, {0, 0, 5}, engine::Material::Create("Test/Broken"));
    ASSERT_TRUE(Draw());
    ASSERT_TRUE(Draw());
    EXPECT_EQ(log.Count("Test/Broken"), 1);
    EXPECT_EQ(Centre(), kBlue);
}

}  // namespace
