// The scene's two looks, the run-start reset and the sprint blend, and the two lighting helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"
#include "game/flow/GameManager.h"
#include "game/flow/GodRayVolumeHelper.h"
#include "game/flow/MyLight.h"
#include "game/runner/Player.h"
#include "game/ui/screens/StartMenu.h"
#include "game/ui/shell/ShellManager.h"
#include "tests/support/GameHarness.h"

namespace {

// Drives the scene's look through GameManager on materials made by the fixture, and reads the
// outcome back from shader names, material floats and the global fog colour. SetUp leaves each
// test on the sunny look; from there ResetColor picks the look by the stored level and SetColor
// blends the colours from set 0 towards set 1. The last two tests put GodRayVolumeHelper and
// MyLight on objects of their own. Colours count as equal when each component differs by less than
// 0.0001, which absorbs rounding in the blends.
bool Near(const glm::vec4& a, const glm::vec4& b) {
    return glm::all(glm::lessThan(glm::abs(a - b), glm::vec4(1e-4f)));
}

class ThemeTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.Tick(1);
        GameManager& gm = Manager();
        gm.buildMat = engine::Material::Create("Mobile/CustomDiffuse");
        gm.roadMat = engine::Material::Create("Mobile/CustomDiffuse");
        gm.roadMatNew = engine::Material::Create("Mobile/Diffuse");
        gm.skyMat = engine::Material::Create("Custom/Sky");
        gm.textureSunny = engine::Texture::Solid({0.9f, 0.85f, 0.8f, 1.0f});
        gm.textureSnow = engine::Texture::Solid({0.95f, 0.97f, 1.0f, 1.0f});
        light = game.scene().CreateObject("Light")->AddComponent<engine::Light>();
        gm.m_light = light;
        // As on creation, when the scene hands the manager its materials: the sunny look once.
        gm.nowIsSnow = true;
        // The flag is first set to the opposite look because asking for the look already in force
        // changes nothing; without that the materials could keep the state they were created with.
        gm.ChangeShaderToSnow(false);
    }
    static GameManager& Manager() { return *GameManager::Instance; }
    test::GameHarness game;
    engine::Light* light = nullptr;
};

TEST_F(ThemeTest, SnowLevelsGetTheSnowLookAndOthersTheSunnyOne) {
    struct Case {
        int level;
        bool snow;
    };
    // SetUp left the sunny look, so level 7 asks for the look already in force, and each later
    // case flips it, covering both directions of the switch twice.
    for (const Case c : {Case{7, false}, Case{8, true}, Case{9, false}, Case{12, true}, Case{1, false}}) {
        SCOPED_TRACE(c.level);
        // ResetColor takes the level from the store, so the level has to be written before the
        // call.
        game.store().SetInt("Level", c.level);
        Manager().ResetColor();
        EXPECT_EQ(Manager().nowIsSnow, c.snow);
        const char* expected = c.snow ? "Unlit/SnowShader" : "Mobile/CustomDiffuse";
        EXPECT_EQ(Manager().roadMat->shader()->name(), expected);
        EXPECT_EQ(Manager().buildMat->shader()->name(), expected);
        EXPECT_EQ(Manager().roadMat->mainTexture(), c.snow ? Manager().textureSnow : Manager().textureSunny);
        EXPECT_EQ(Manager().roadMatNew->shader()->name(),
                  c.snow ? "Legacy Shaders/Diffuse" : "Mobile/Diffuse");
    }
}

TEST_F(ThemeTest, SwitchingToTheSameLookTwiceChangesNothing) {
    Manager().ChangeShaderToSnow(true);
    Manager().roadMat->SetFloat("_SnowLevel", 0.9f);  // a later change must survive the repeated call
    Manager().ChangeShaderToSnow(true);
    EXPECT_FLOAT_EQ(Manager().roadMat->GetFloat("_SnowLevel"), 0.9f);
}

TEST_F(ThemeTest, TheSprintBlendIsClampedAndTheResetRestoresSetZero) {
    GameManager& gm = Manager();
    // 1.5 lies past the end of the blend and must act like 1. The _ChangeColor value runs against
    // the blend: the clamped 1 gives 0, a blend of 0.5 gives 0.5, and the reset gives 1.
    gm.SetColor(1.5f);
    EXPECT_TRUE(Near(engine::RenderSettings::fogColor, gm.fogColor1));
    EXPECT_FLOAT_EQ(gm.roadMat->GetFloat("_ChangeColor"), 0.0f);
    EXPECT_FLOAT_EQ(light->shadowStrength, 0.0f);
    EXPECT_TRUE(Near(gm.skyMat->GetColor("_TopColor"), gm.skyTopColor1));
    gm.SetColor(0.5f);
    EXPECT_TRUE(Near(engine::RenderSettings::fogColor, glm::mix(gm.fogColor0, gm.fogColor1, 0.5f)));
    EXPECT_FLOAT_EQ(gm.buildMat->GetFloat("_ChangeColor"), 0.5f);
    gm.ResetColor();
    EXPECT_TRUE(Near(engine::RenderSettings::fogColor, gm.fogColor0));
    EXPECT_FLOAT_EQ(gm.buildMat->GetFloat("_ChangeColor"), 1.0f);
    EXPECT_TRUE(Near(gm.skyMat->GetColor("_BottomColor"), gm.skyBottomColor0));
}

TEST_F(ThemeTest, TheLightShaftFollowsTheLightOnlyWithAVolumeShadowMaterial) {
    auto shaft = engine::Material::Create("Custom/VolumeShadow");
    for (const bool withShaft : {true, false}) {
        SCOPED_TRACE(withShaft);
        auto other = engine::Material::Create("Mobile/Diffuse");
        engine::GameObject* object = game.scene().CreateObject("Shaft");
        object->transform().localPosition = {0.0f, 0.0f, 10.0f};
        engine::GameObject* child = object->CreateChild("Mesh");
        // The renderer sits on a child and the shaft material comes second in its list, so the
        // helper has to look below its own object and past the first material.
        auto* renderer = child->AddComponent<engine::MeshRenderer>();
        renderer->materials = withShaft ? std::vector{other, shaft} : std::vector{other};
        auto* helper = object->AddComponent<GodRayVolumeHelper>();
        game.Tick(2);
        // The test does not assign this reference; the helper must find the light by itself, with
        // or without a shaft material.
        ASSERT_TRUE(helper->lightTransform);
        EXPECT_EQ(helper->godRayVolumeMateril != nullptr, withShaft);
        EXPECT_FALSE(other->HasProperty("_WorldLightPos"));
        if (withShaft) {
            const glm::vec3 lightPos = helper->lightTransform->transform().position();
            const glm::vec4 v = shaft->GetVector("_WorldLightPos");
            // The vector packs the light's position into xyz and its distance to the shaft object
            // into w: a light at the origin would give (0, 0, 0, 10).
            EXPECT_TRUE(Near(v, glm::vec4(lightPos, glm::distance(lightPos, glm::vec3(0, 0, 10)))));
        }
    }
}

// The shine through the frame loop: a logo-like image drawn by the UI every frame, MyLight moving its
// sweep at each draw. 0.4 to 1.4 at speed 1 is one second of sweep, then "_TurnOn" is off for stopTime.
TEST_F(ThemeTest, TheShineSweepsForASecondThenPausesAtEveryDraw) {
    engine::GameObject* root = game.scene().CreateObject("ShineRoot");
    root->AddComponent<engine::UIRoot>();
    engine::GameObject* imageObject = root->CreateChild("Image");
    auto* image = imageObject->AddComponent<engine::UISprite>();
    image->spriteName = "rounded";
    image->SetSize(300, 80);
    auto mat = engine::Material::Create("Custom/Shine");
    image->material = mat;
    auto* shine = imageObject->AddComponent<MyLight>();
    EXPECT_EQ(shine->mat, mat);
    EXPECT_TRUE(static_cast<bool>(image->onRender));
    shine->stopTime = 0.5f;
    const bool wasDrawing = engine::Screen::drawing();
    struct DrawingBack {
        bool value;
        ~DrawingBack() { engine::Screen::SetDrawing(value); }
    } drawingBack{wasDrawing};
    engine::Screen::SetDrawing(true);
    // Frames of 1/60 s: the sweep lasts 60 drawn frames; each draw steps "_uvaddspeed" by the frame.
    std::vector<float> sweep;
    int frames = 0;
    for (; frames < 200 && !shine->isStop; ++frames) {
        game.Tick(1);
        if (!shine->isStop) {
            EXPECT_FLOAT_EQ(mat->GetFloat("_TurnOn"), 1.0f);
            sweep.push_back(mat->GetFloat("_uvaddspeed"));
        }
    }
    EXPECT_NEAR(frames, 60, 1);
    ASSERT_FALSE(sweep.empty());
    EXPECT_NEAR(sweep.front(), 0.4f + 1.0f / 60.0f, 1e-4f);
    EXPECT_LT(sweep.back(), 1.4f);
    EXPECT_TRUE(std::is_sorted(sweep.begin(), sweep.end()));
    EXPECT_FLOAT_EQ(mat->GetFloat("_TurnOn"), 0.0f);
    // The pause: nothing moves for 0.5 s of game time, then the next draw starts the sweep again.
    game.Tick(25);
    EXPECT_TRUE(shine->isStop);
    EXPECT_FLOAT_EQ(mat->GetFloat("_TurnOn"), 0.0f);
    game.Tick(8);
    EXPECT_FALSE(shine->isStop);
    EXPECT_FLOAT_EQ(mat->GetFloat("_TurnOn"), 1.0f);
    EXPECT_LT(mat->GetFloat("_uvaddspeed"), 0.4f + 0.2f);
    // A frame that is not drawn does not move the sweep: it follows the image's draws.
    const float before = mat->GetFloat("_uvaddspeed");
    engine::Screen::SetDrawing(false);
    game.Tick(10);
    engine::Screen::SetDrawing(true);
    EXPECT_FLOAT_EQ(mat->GetFloat("_uvaddspeed"), before);
}

// The shaft through the frame loop: the light turns (as it does with the runner at a corner) and the
// shaft's material follows on the next frame: the marker's position and its distance to the shaft.
TEST_F(ThemeTest, TheLightShaftFollowsTheTurningLight) {
    engine::GameObject* lightRoot = Manager().lightRoot.Get();
    ASSERT_NE(lightRoot, nullptr);
    auto shaft = engine::Material::Create("Custom/VolumeShadow");
    engine::GameObject* object = game.scene().CreateObject("Shaft");
    object->transform().localPosition = {-2.0f, 0.0f, 13.0f};
    object->AddComponent<engine::MeshRenderer>()->materials = {shaft};
    object->AddComponent<GodRayVolumeHelper>();
    game.Tick(1);
    std::vector<glm::vec4> seen;
    for (const float yaw : {0.0f, 90.0f, -90.0f}) {
        lightRoot->transform().SetEulerAngles({0.0f, yaw, 0.0f});
        game.Tick(1);
        const glm::vec3 marker = Manager().lightDir->transform().position();
        const glm::vec4 v = shaft->GetVector("_WorldLightPos");
        EXPECT_TRUE(Near(v, glm::vec4(marker, glm::distance(marker, glm::vec3(-2.0f, 0.0f, 13.0f)))));
        seen.push_back(v);
    }
    // The marker sits up the light, so the shaft comes from where the light does: a quarter turn of the
    // light swings it to the side.
    EXPECT_GT(glm::length(glm::vec3(seen[1] - seen[0])), 50.0f);
    EXPECT_GT(glm::length(glm::vec3(seen[2] - seen[1])), 50.0f);
    EXPECT_GT(seen[0].y, 50.0f);
}

// After a snow level the start and finish squares take their own colours back: the sunny look's
// diffuse shader would otherwise keep the snow's grey in its main colour.
TEST_F(ThemeTest, TheSunnyLookAfterTheSnowOneLeavesNoGreyOnTheStartSquares) {
    GameManager& gm = Manager();
    const glm::vec4 sunny = gm.roadMatNew->color();
    gm.ChangeShaderToSnow(true);
    EXPECT_LT(gm.roadMatNew->color().r, 0.6f);
    gm.ChangeShaderToSnow(false);
    EXPECT_TRUE(Near(gm.roadMatNew->color(), sunny));
    EXPECT_TRUE(Near(gm.roadMatNew->color(), glm::vec4(1.0f)));
}

// The light shaft is carried by the scene on Medium and High only, the logo's shine on every tier that
// shows effects; each carried helper is attached (the shaft to its light marker, the shine to its image).
TEST(ThemePlacementTest, TheSceneCarriesTheShaftAndTheShineOnTheTiersThatDrawThem) {
    struct Case {
        const char* quality;
        bool shaft;
        bool shine;
    };
    for (const Case c : {Case{"Worst", false, false}, Case{"Low", false, true}, Case{"Medium", true, true},
                         Case{"High", true, true}}) {
        SCOPED_TRACE(c.quality);
        test::GameHarnessDef def;
        def.quality = c.quality;
        test::GameHarness game(def);
        game.Tick(2);
        GameManager& gm = *GameManager::Instance;
        std::vector<GodRayVolumeHelper*> shafts;
        gm.gameObject().GetComponentsInChildren<GodRayVolumeHelper>(shafts);
        ASSERT_EQ(shafts.size(), c.shaft ? 1u : 0u);
        if (c.shaft) {
            EXPECT_EQ(shafts[0]->lightTransform.Get(), gm.lightDir.Get());
            ASSERT_NE(shafts[0]->godRayVolumeMateril, nullptr);
            EXPECT_NE(shafts[0]->godRayVolumeMateril->shader()->name().find("VolumeShadow"),
                      std::string::npos);
        }
        const auto* start = ShellManager::Instance->GetMenu<StartMenu>(E_MenuType::StartMenu);
        ASSERT_NE(start, nullptr);
        for (const engine::GameObject* logo : {start->logo0.Get(), start->logo1.Get()}) {
            ASSERT_NE(logo, nullptr);
            const MyLight* shine = logo->GetComponent<MyLight>();
            ASSERT_EQ(shine != nullptr, c.shine);
            if (c.shine) {
                const auto* ribbon = logo->GetComponent<engine::UIWidget>();
                ASSERT_NE(ribbon, nullptr);
                EXPECT_EQ(shine->mat, ribbon->material);
                EXPECT_TRUE(static_cast<bool>(ribbon->onRender));
                EXPECT_EQ(shine->mat->shader()->name(), "Custom/Shine");
            }
        }
    }
}

// The light turns with the runner during a run; back at the start menu it turns back with it, so a
// level that ended after a corner does not light the next start from the front.
TEST_F(ThemeTest, TheStartMenuTurnsTheLightBackWithTheRunner) {
    GameManager& gm = Manager();
    ASSERT_TRUE(gm.player);
    engine::Light* sun = gm.lightDir->GetComponent<engine::Light>();
    ASSERT_NE(sun, nullptr);
    const glm::vec3 startDirection = sun->direction();
    for (const float yaw : {-90.0f, 90.0f, 180.0f}) {
        SCOPED_TRACE(yaw);
        // Where the guide line's update leaves it at the end of a level.
        gm.lightRoot->transform().SetEulerAngles({0.0f, yaw, 0.0f});
        ASSERT_FALSE(Near(glm::vec4(sun->direction(), 0.0f), glm::vec4(startDirection, 0.0f)));
        ShellManager::Instance->SetActiveMenu(E_MenuType::StartMenu);
        game.Tick(1);
        EXPECT_TRUE(Near(glm::vec4(sun->direction(), 0.0f), glm::vec4(startDirection, 0.0f)));
    }
}

}  // namespace
