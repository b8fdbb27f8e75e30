// Materials: shader lookup, property defaults and overrides, shared and cloned materials, textures.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace {

using engine::Material;

// A read gives the material's own value first, then the shader's default, and zero or null when
// neither has the name.
TEST(MaterialTest, UnsetPropertiesReadAsTheShaderDefaults) {
    auto snow = Material::Create("Unlit/SnowShader");
    EXPECT_FLOAT_EQ(snow->GetFloat("_ChangeColor"), 1.0f);
    EXPECT_TRUE(snow->HasProperty("_SnowLevel"));
    // The shader does not declare this name and nothing has set it. Setting a value is enough to
    // make HasProperty true, as _Extra shows below.
    EXPECT_FALSE(snow->HasProperty("_PlayerPos"));
    EXPECT_EQ(snow->GetVector("_Nothing"), glm::vec4(0.0f));
    EXPECT_EQ(snow->GetTexture("_MainTex"), nullptr);

    snow->SetFloat("_SnowLevel", 0.497f);
    snow->SetColor("_SnowColor", {0.92f, 0.99f, 1.0f, 1.0f});
    snow->SetVector("_Extra", {1, 2, 3, 4});
    EXPECT_FLOAT_EQ(snow->GetFloat("_SnowLevel"), 0.497f);
    EXPECT_EQ(snow->GetVector("_Extra"), glm::vec4(1, 2, 3, 4));
    EXPECT_TRUE(snow->HasProperty("_Extra"));
}

TEST(MaterialTest, ShaderSwitchesKeepPropertiesAndUnknownNamesAreRefused) {
    engine::LogCapture log;
    auto build = Material::Create("Mobile/CustomDiffuse");
    // 0.25 differs from the snow shader's default of 1.0, so the read after the switch can tell a
    // kept value from a fallback.
    build->SetFloat("_ChangeColor", 0.25f);
    ASSERT_TRUE(build->SetShader("Unlit/SnowShader"));
    EXPECT_EQ(build->shader()->name(), "Unlit/SnowShader");
    EXPECT_FLOAT_EQ(build->GetFloat("_ChangeColor"), 0.25f);

    // A refused switch returns false, logs the name and leaves the current shader in place.
    EXPECT_FALSE(build->SetShader("No/Such"));
    EXPECT_EQ(build->shader()->name(), "Unlit/SnowShader");
    EXPECT_TRUE(log.Contains("No/Such"));

    // Create does not fail on an unknown name: the material comes back with Mobile/Diffuse.
    auto fallback = Material::Create("Also/Missing");
    ASSERT_NE(fallback->shader(), nullptr);
    EXPECT_EQ(fallback->shader()->name(), "Mobile/Diffuse");
}

TEST(MaterialTest, SharedMaterialsChangeForEveryHolderClonesDoNot) {
    auto shared = Material::Create("Mobile/Diffuse");
    std::shared_ptr<Material> holderA = shared;
    std::shared_ptr<Material> holderB = shared;
    // Cloned before the colour is set, so it keeps the default white while both holders see the
    // change. The later edit of the clone checks the other direction.
    auto own = shared->Clone();
    holderA->SetColor({0.5f, 0.1f, 0.1f, 1});
    EXPECT_EQ(holderB->color(), glm::vec4(0.5f, 0.1f, 0.1f, 1));
    EXPECT_EQ(own->color(), glm::vec4(1.0f));
    EXPECT_NE(own->id(), shared->id());
    own->SetColor({0, 1, 0, 1});
    EXPECT_EQ(shared->color(), glm::vec4(0.5f, 0.1f, 0.1f, 1));
}

TEST(MaterialTest, RenderQueueFollowsTheShaderUnlessSet) {
    auto effect = Material::Create("Unlit/Transparent");
    EXPECT_TRUE(effect->transparent());
    auto road = Material::Create("Mobile/Diffuse");
    EXPECT_FALSE(road->transparent());
    // The queue number decides whether a material counts as transparent, even with an opaque
    // shader. Setting -1 drops the override and the shader's own queue applies again.
    road->SetRenderQueue(engine::RenderQueue::Transparent + 10);
    EXPECT_TRUE(road->transparent());
    road->SetRenderQueue(-1);
    EXPECT_EQ(road->renderQueue(), engine::RenderQueue::Geometry);
}

TEST(MaterialTest, TexturesAreHeldAndAPropertyChangesType) {
    auto road = Material::Create("Mobile/CustomDiffuse");
    auto texture = engine::Texture::Solid({1, 0, 0, 1});
    road->SetMainTexture(texture);
    EXPECT_EQ(road->mainTexture(), texture);
    road->SetFloat("_MainTex", 2.0f);  // a float now, the texture is let go
    EXPECT_EQ(road->GetTexture("_MainTex"), nullptr);
    // Only the local pointer is left, so the material kept no hidden reference when the float
    // replaced the texture.
    EXPECT_EQ(texture.use_count(), 1);
}

TEST(ShaderTest, RegistryFindsBuiltInsAndPropertyIdsAreStable) {
    for (const char* name : {"Unlit/SnowShader", "Mobile/CustomDiffuse", "Legacy Shaders/Diffuse",
                             "Mobile/Diffuse", "Custom/Sky", "Custom/HoleWall", "Custom/VolumeShadow",
                             "Custom/Shine", "Unlit/Color", "Unlit/Transparent"}) {
        const engine::Shader* shader = engine::Shader::Find(name);
        ASSERT_NE(shader, nullptr) << name;
        EXPECT_EQ(shader->name(), name);
    }
    // Names match by exact case.
    EXPECT_EQ(engine::Shader::Find("unlit/color"), nullptr);
    const int id = engine::Shader::PropertyToID("_PlayerPos");
    EXPECT_EQ(engine::Shader::PropertyToID("_PlayerPos"), id);
    EXPECT_EQ(engine::Shader::PropertyName(id), "_PlayerPos");
    // An id that was never handed out gives an empty name.
    EXPECT_EQ(engine::Shader::PropertyName(-5), "");
    EXPECT_NE(engine::Shader::Find("Custom/HoleWall")->FindProperty(id), nullptr);
    EXPECT_FALSE(engine::Shader::Register(engine::ShaderDef{.name = ""}));
}

TEST(TextureTest, PixelsAreCheckedAndEditsBumpTheVersion) {
    std::string error;
    // A 2x2 image at 4 bytes per pixel needs 16 bytes, so 15 is one short. The error text must
    // give the size.
    EXPECT_EQ(engine::Texture::FromPixels(2, 2, std::vector<uint8_t>(15), &error), nullptr);
    EXPECT_NE(error.find("2x2"), std::string::npos);
    // Zero width is refused even though an empty buffer matches its byte count of 0.
    EXPECT_EQ(engine::Texture::FromPixels(0, 2, {}, &error), nullptr);

    engine::Texture texture(4, 2, {0, 0, 1, 1});
    // 4 * 2 pixels * 4 bytes = 32.
    EXPECT_EQ(texture.pixels().size(), 32u);
    EXPECT_EQ(texture.GetPixel(3, 1), glm::vec4(0, 0, 1, 1));
    texture.SetPixel(3, 1, {1, 0, 0, 1});
    // Writes outside the image are dropped, while reads outside it clamp: (99, 99) reads the
    // corner (3, 1), which was just made red.
    texture.SetPixel(-1, 9, {1, 1, 1, 1});  // ignored
    EXPECT_EQ(texture.GetPixel(3, 1), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(texture.GetPixel(99, 99), glm::vec4(1, 0, 0, 1));  // clamped to the corner
    // Taken after the edits, so the increase checked below comes from Apply itself.
    const uint64_t version = texture.version();
    texture.Apply();
    EXPECT_GT(texture.version(), version);
    // The buffer must hold the whole image, 32 bytes here, so 3 bytes are refused.
    EXPECT_FALSE(texture.SetPixels(std::vector<uint8_t>(3)));
}

}  // namespace
