// The scene's two looks, the run-start reset and the sprint blend, and the two lighting helpers.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "game/flow/GameManager.h"
#include "game/flow/GodRayVolumeHelper.h"
#include "game/flow/MyLight.h"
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

TEST_F(ThemeTest, TheShineSweepsForASecondThenPauses) {
    auto mat = engine::Material::Create("Custom/Shine");
    auto* shine = game.scene().CreateObject("Shine")->AddComponent<MyLight>();
    shine->stopTime = 0.5f;
    shine->Attach(mat);
    const float dt = 0.1f;
    int sweepFrames = 0;
    // The cap of 100 turns a sweep that does not stop into a failed count below instead of an
    // endless loop.
    while (!shine->isStop && sweepFrames < 100) {
        shine->OnImageRender(dt);
        ++sweepFrames;
    }
    EXPECT_EQ(sweepFrames, 10);  // 0.4 -> 1.4 at speed 1
    EXPECT_FLOAT_EQ(mat->GetFloat("_TurnOn"), 0.0f);
    shine->OnImageRender(dt);  // paused: nothing moves
    EXPECT_TRUE(shine->isStop);
    // 40 frames at 60 per second are about 0.67 s, enough to outlast the pause. The sweep itself
    // advances only by the dt handed to OnImageRender.
    game.Tick(40);  // the pause of 0.5 s of game time passes
    EXPECT_FALSE(shine->isStop);
    shine->OnImageRender(dt);
    EXPECT_FLOAT_EQ(mat->GetFloat("_TurnOn"), 1.0f);
    // 0.5 is the start value 0.4 plus one step of 0.1, so the new sweep began afresh instead of
    // going on from 1.4.
    EXPECT_NEAR(mat->GetFloat("_uvaddspeed"), 0.5f, 1e-5f);
}

}  // namespace
