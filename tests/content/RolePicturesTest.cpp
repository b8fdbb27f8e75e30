// The role pictures without GL: the shell's tables get placeholders for every role, and the stage
// leaves at once; the locked look keeps a picture's shape in grey.
#include <gtest/gtest.h>

#include "content/actors/RoleModels.h"
#include "content/ui/RolePictures.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Texture.h"
#include "game/ui/shell/ShellManager.h"

namespace {

TEST(RolePictures, WithoutGlEveryRoleGetsAPlaceholder) {
    engine::LogCapture quiet;
    engine::Scene scene;
    engine::NullRenderer renderer(scene);
    ShellManager* shell = scene.CreateObject("UIRoot")->AddComponent<ShellManager>();
    shell->SetEnabled(false);  // only its tables are wanted
    content::ui::RolePictures::Place(scene);
    scene.Tick(1.0f / 60.0f);
    scene.Tick(1.0f / 60.0f);
    const size_t roles = content::RoleModels::kRoleCount;
    EXPECT_EQ(shell->shopRoleArry.size(), roles);
    EXPECT_EQ(shell->grayRoleArry.size(), roles);
    EXPECT_EQ(shell->cardRoleArry.size(), roles);
    for (size_t i = 0; i < roles; ++i) {
        ASSERT_NE(shell->shopRoleArry[i], nullptr);
        ASSERT_NE(shell->grayRoleArry[i], nullptr);
        ASSERT_NE(shell->cardRoleArry[i], nullptr);
    }
    EXPECT_EQ(scene.Find("RolePictures"), nullptr);
}

TEST(RolePictures, TheLockedLookIsAGreyShapeOfThePicture) {
    engine::Texture picture(2, 1, glm::vec4(0.0f));
    picture.SetPixel(0, 0, glm::vec4(1.0f, 0.2f, 0.1f, 1.0f));
    const auto grey = content::ui::RolePictures::Silhouette(picture);
    ASSERT_NE(grey, nullptr);
    const glm::vec4 body = grey->GetPixel(0, 0);
    EXPECT_FLOAT_EQ(body.a, 1.0f);
    EXPECT_NEAR(body.r, body.g, 0.01f);
    EXPECT_LT(body.r, 0.4f);
    EXPECT_FLOAT_EQ(grey->GetPixel(1, 0).a, 0.0f);  // outside the shape stays clear
}

}  // namespace
