// The role pictures drawn offscreen: after the first drawn frame each role has a picture with the
// figure in the middle on a clear background, and a grey locked look of the same shape.
#include <gtest/gtest.h>

#include "content/actors/RoleModels.h"
#include "content/ui/RolePictures.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/GlesRenderer.h"
#include "engine/render/Texture.h"
#include "game/ui/shell/ShellManager.h"
#include "tests/support/HeadlessApp.h"

namespace {

using content::ui::RolePictures;

// Pixels of a picture with some opacity, in a column band.
int Opaque(const engine::Texture& t, int x0, int x1) {
    int n = 0;
    for (int y = 0; y < t.height(); ++y) {
        for (int x = x0; x < x1; ++x) {
            n += t.GetPixel(x, y).a > 0.5f ? 1 : 0;
        }
    }
    return n;
}

TEST(RolePicturesRender, EveryRoleIsDrawnOnceWithItsGreyLook) {
    engine::LogCapture quiet;
    if (!test::HasGl()) {
        GTEST_SKIP() << "no GL ES context here";
    }
    content::RoleModels::Register();
    engine::Scene scene;
    engine::GlesRenderer renderer(scene);
    ShellManager* shell = scene.CreateObject("UIRoot")->AddComponent<ShellManager>();
    shell->SetEnabled(false);
    RolePictures* pictures = RolePictures::Place(scene);
    engine::Ref<RolePictures> ref(pictures);
    engine::Screen::SetDrawing(false);  // as a headless frame without a screenshot
    for (int frame = 0; frame < 4 && ref; ++frame) {
        scene.Tick(1.0f / 60.0f);
    }
    EXPECT_EQ(scene.Find("RolePictures"), nullptr);
    const size_t roles = content::RoleModels::kRoleCount;
    ASSERT_EQ(shell->shopRoleArry.size(), roles);
    ASSERT_EQ(shell->grayRoleArry.size(), roles);
    ASSERT_EQ(shell->cardRoleArry.size(), roles);
    for (size_t i = 0; i < roles; ++i) {
        SCOPED_TRACE(i + 1);
        const engine::Texture& picture = *shell->shopRoleArry[i];
        const engine::Texture& grey = *shell->grayRoleArry[i];
        ASSERT_EQ(picture.width(), RolePictures::kSize);
        const int s = RolePictures::kSize;
        // The figure stands in the middle third and leaves the corners clear.
        EXPECT_GT(Opaque(picture, s / 3, 2 * s / 3), s * s / 20);
        EXPECT_EQ(picture.GetPixel(2, 2).a, 0.0f);
        EXPECT_EQ(Opaque(grey, 0, s), Opaque(picture, 0, s));
        const glm::vec4 mid = grey.GetPixel(s / 2, s / 2);
        EXPECT_NEAR(mid.r, mid.g, 0.02f);
    }
    // Two roles do not look alike.
    EXPECT_NE(shell->shopRoleArry[0]->pixels(), shell->shopRoleArry[1]->pixels());
}

}  // namespace
