// The guide line as a phone shows it: the whole game drawn offscreen at 450 x 800 while the runner, in a
// pose that fits, nears the first wall of a sunny level and of a snow level. The guide's outline must
// stand out by a luminance contrast of at least 3:1 both from the road it is drawn over (the same pixels
// drawn without the guide) and from the white frame of the opening beside it, and be more than a
// hairline. The faint white guide of old failed all three.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "apps/common/GameBoot.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "game/flow/GameManager.h"
#include "game/obstacles/Door.h"
#include "game/platform/Platform.h"
#include "game/platform/QualityManager.h"
#include "game/runner/AnimatorController.h"
#include "game/runner/Player.h"
#include "game/track/WorldGenerator.h"
#include "game/ui/shell/ShellManager.h"
#include "tests/rendered/RenderedBoot.h"
#include "tests/support/Contrast.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/TestFonts.h"
#include "tests/support/TestPaths.h"

// Named: the unity build puts this file beside the folder's others.
namespace guide_render_test {

constexpr int kWidth = 450;
constexpr int kHeight = 800;

struct Picture {
    std::vector<uint8_t> rgba;
    // Pixel (x, y) from the top left; clamped into the picture.
    glm::vec3 At(int x, int y) const {
        x = std::clamp(x, 0, kWidth - 1);
        y = std::clamp(y, 0, kHeight - 1);
        return test::FromBytes(&rgba[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4]);
    }
};

// A world point in the picture's pixels, from the top left.
glm::ivec2 PixelOf(const engine::Camera& camera, const glm::vec3& world) {
    const glm::vec3 screen = camera.WorldToScreenPoint(world);
    return {static_cast<int>(screen.x), kHeight - 1 - static_cast<int>(screen.y)};
}

class GuideRender : public ::testing::TestWithParam<int> {};

TEST_P(GuideRender, TheOutlineStandsOutFromTheRoadAndTheFrameOnAPhone) {
    engine::LogCapture quiet;
    if (!test::HasGl()) {
        GTEST_SKIP() << "no GL ES context here";
    }
    const int level = GetParam();
    auto store = engine::PreferenceStore::OpenInMemory();
    store.SetInt("IsFirst", 1);
    store.SetInt("RoleId", 1);
    store.SetInt("Level", level);
    GameBootDef boot = test::RenderedBoot(store, "Medium");
    GameBoot game(boot);
    engine::Screen::SetDrawing(false);
    constexpr float kDt = 1.0f / 60.0f;
    for (int i = 0; i < 120 && GameManager::Instance->isFirstLogin; ++i) {
        game.scene().Tick(kDt);
    }
    ASSERT_EQ(GameManager::Instance->IsSnowScene(false), level % 4 == 0);
    ShellManager::Instance->OnPressDe(ShellManager::Instance->box.Get(), true);

    // The pose the first wall is built for.
    Player& runner = *GameManager::Instance->player;
    engine::GameObject& wall = *GameManager::Instance->worldGenerator->doorList.front();
    const Door& door = *wall.GetComponent<Door>();
    AnimatorController& anim = *runner.animatorController;
    anim.ratio = 0.5f * (door.ratioMin + door.ratioMax);
    anim.PlayBlend(anim.ratio);

    // Run until the guide shows and the wall is 7 units ahead: the moment the player lines up.
    engine::GameObject* line = anim.line.Get();
    ASSERT_NE(line, nullptr);
    for (int i = 0; i < 60 * 20; ++i) {
        game.scene().Tick(kDt);
        if (line->activeInHierarchy() &&
            glm::distance(runner.transform().position(), wall.transform().position()) < 7.0f) {
            break;
        }
        ASSERT_FALSE(runner.isCrash) << "the pose should fit the first wall";
    }
    ASSERT_TRUE(line->activeInHierarchy());
    engine::GameObject* outline = line->FindChild("LineOutline");
    ASSERT_NE(outline, nullptr);

    // The same frame twice, into a phone-sized picture: with the guide, and without it.
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    auto target = engine::RenderTexture::Create(kWidth, kHeight);
    camera->targetTexture = target;
    auto draw = [&](bool guide) {
        for (engine::GameObject* obj : {line, outline}) {
            obj->GetComponent<engine::MeshRenderer>()->SetEnabled(guide);
        }
        game.renderer().Render();
        Picture picture;
        EXPECT_TRUE(game.renderer().ReadPixels(*target, picture.rgba));
        return picture;
    };
    const Picture with = draw(true);
    const Picture without = draw(false);
    draw(true);
    ASSERT_EQ(with.rgba.size(), static_cast<size_t>(kWidth * kHeight * 4));

    // Across the outline's left side at half its height, from just outside the silhouette inwards: the
    // guide's pixels are those it changes; their colour against what they cover, and their count.
    const engine::Transform& ts = outline->transform();
    const glm::ivec2 edge = PixelOf(*camera, ts.TransformPoint({-0.5f, 0.5f, 0.0f}));
    const glm::ivec2 inner = PixelOf(*camera, ts.TransformPoint({-0.3f, 0.5f, 0.0f}));
    ASSERT_GT(inner.x, edge.x + 4) << "the outline is too small on screen to judge";
    float best = 0.0f;
    glm::vec3 guide(0.0f);
    glm::vec3 road(0.0f);
    int readable = 0;
    for (int x = edge.x - 2; x <= inner.x; ++x) {
        const float c = test::Contrast(with.At(x, edge.y), without.At(x, edge.y));
        readable += c >= test::kReadableContrast ? 1 : 0;
        if (c > best) {
            best = c;
            guide = with.At(x, edge.y);
            road = without.At(x, edge.y);
        }
    }
    SCOPED_TRACE(testing::Message() << "guide " << guide.r << "," << guide.g << "," << guide.b << " over "
                                    << road.r << "," << road.g << "," << road.b);
    EXPECT_GE(best, test::kReadableContrast) << "against the road it is drawn over";
    EXPECT_GE(readable, 2) << "pixels across the outline's side";

    // The white frame on the opening's left, at the same height, as drawn without the guide.
    const auto& sides = door.OutlineOf(HitEdge::Side);
    const auto left =
        std::ranges::find_if(sides, [](const auto& strip) { return strip->name() == "Outline_Left"; });
    ASSERT_NE(left, sides.end());
    const engine::GameObject* frameLeft = left->Get();
    glm::vec3 framePoint = frameLeft->transform().position();
    framePoint.y = ts.TransformPoint({-0.5f, 0.5f, 0.0f}).y;
    const glm::ivec2 at = PixelOf(*camera, framePoint);
    const glm::vec3 white = without.At(at.x, at.y);
    EXPECT_GT(test::Luminance(white), 0.6f)
        << "the frame sample " << white.r << "," << white.g << "," << white.b;
    EXPECT_GE(test::Contrast(guide, white), test::kReadableContrast) << "against the frame beside it";
    camera->targetTexture = nullptr;
    Platform::ResetForTests();
}

// Sunny levels 2 and 7 (designed and composed), snow levels 4 and 8.
INSTANTIATE_TEST_SUITE_P(Looks, GuideRender, ::testing::Values(2, 4, 7, 8));

}  // namespace guide_render_test
