// The fading shaders' CPU twin on its own: what it keeps where (the rendered check that the shaders draw
// the same is in GlesRendererTest).
#include <gtest/gtest.h>

#include "engine/render/FadeModel.h"
#include "engine/render/Material.h"

namespace fademodeltest {

using engine::FadeModel;

// A camera 4.2 up and 5.6 behind a runner of the tallest pose, as the running view stands.
const glm::vec3 kCamera{0.0f, 4.2f, -5.6f};

engine::SightFadeParams Runner(const glm::vec3& feet) {
    engine::SightFadeParams p;
    p.sightPos = glm::vec4(feet, 1.0f);
    p.sightBox = {0.6f, 2.0f, 0.0f, 0.0f};
    return p;
}

TEST(FadeModel, TheSightFadeClearsOnlyWhatLiesBetweenTheCameraAndTheRunner) {
    const engine::SightFadeParams p = Runner({0.0f, 0.0f, 0.0f});
    const glm::vec3 centre{0.0f, 1.0f, 0.0f};
    // On the line of sight, halfway: gone.
    EXPECT_EQ(FadeModel::SightKeep(p, kCamera, 0.5f * (kCamera + centre)), 0.0f);
    // Beside the runner, level with it, and beyond it: kept.
    EXPECT_EQ(FadeModel::SightKeep(p, kCamera, centre + glm::vec3(0.0f, 0.0f, 0.1f)), 1.0f);
    EXPECT_EQ(FadeModel::SightKeep(p, kCamera, centre + glm::vec3(0.0f, 0.0f, 3.0f)), 1.0f);
    // Well off the line of sight: kept; on its edge: partly.
    EXPECT_EQ(FadeModel::SightKeep(p, kCamera, 0.5f * (kCamera + centre) + glm::vec3(2.0f, 0.0f, 0.0f)),
              1.0f);
    const float edge =
        FadeModel::SightKeep(p, kCamera, 0.5f * (kCamera + centre) + glm::vec3(0.3f, 0.0f, 0.0f));
    EXPECT_GT(edge, 0.0f);
    EXPECT_LT(edge, 1.0f);
    // Behind the camera: kept.
    EXPECT_EQ(FadeModel::SightKeep(p, kCamera, kCamera - glm::vec3(0.0f, 0.0f, 1.0f)), 1.0f);
    // The wide pose widens the cleared cone sideways.
    engine::SightFadeParams wide = p;
    wide.sightBox = {1.6f, 1.0f, 0.0f, 0.0f};
    const glm::vec3 aside = 0.5f * (kCamera + glm::vec3(0.0f, 0.5f, 0.0f)) + glm::vec3(0.3f, 0.0f, 0.0f);
    EXPECT_LT(FadeModel::SightKeep(wide, kCamera, aside), FadeModel::SightKeep(p, kCamera, aside));
    // Unfed: everything kept.
    engine::SightFadeParams off = p;
    off.sightPos.w = 0.0f;
    EXPECT_EQ(FadeModel::SightKeep(off, kCamera, 0.5f * (kCamera + centre)), 1.0f);
}

TEST(FadeModel, MaterialsAreReadByTheirShader) {
    const glm::vec3 between = 0.5f * (kCamera + glm::vec3(0.0f, 1.0f, 0.0f));
    auto door = engine::Material::Create("Custom/DoorWall");
    EXPECT_EQ(FadeModel::Keep(*door, kCamera, between), 1.0f) << "unfed";
    door->SetVector("_SightPos", {0.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(FadeModel::Keep(*door, kCamera, between), 0.0f);
    EXPECT_EQ(FadeModel::SightParams(*door).margin, 0.15f) << "the shader's defaults";

    auto hole = engine::Material::Create("Custom/HoleWall");
    hole->SetFloat("_FadeNear", 2.0f);
    hole->SetFloat("_FadeFar", 4.5f);
    hole->SetVector("_PlayerPos", {0.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(FadeModel::Keep(*hole, kCamera, {0.0f, 1.0f, 0.5f}), 0.0f) << "round the runner";
    // Near the camera, far from the runner: only the sight fade clears it.
    const glm::vec3 nearLens = kCamera + 0.2f * (glm::vec3(0.0f, 1.0f, 0.0f) - kCamera);
    EXPECT_EQ(FadeModel::Keep(*hole, kCamera, nearLens), 1.0f) << "the sight fade unfed";
    hole->SetVector("_SightPos", {0.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(FadeModel::Keep(*hole, kCamera, nearLens), 0.0f);

    auto plain = engine::Material::Create("Mobile/Diffuse");
    plain->SetVector("_SightPos", {0.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(FadeModel::Keep(*plain, kCamera, between), 1.0f);
}

}  // namespace fademodeltest
