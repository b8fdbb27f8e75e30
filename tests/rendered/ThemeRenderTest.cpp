// The whole game drawn offscreen: snow levels show the snow look, the others the sunny one.
#include <gtest/gtest.h>

#include <vector>

#include "apps/common/GameBoot.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "game/platform/Platform.h"
#include "game/platform/QualityManager.h"
#include "tests/rendered/RenderedBoot.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/TestFonts.h"
#include "tests/support/TestPaths.h"

namespace {

struct Rgb {
    int r, g, b;
};

// The road just past the start line, off the centre line, in the ready view of a 720 x 1280 frame.
Rgb RoadPixel(const std::vector<uint8_t>& rgb, int width) {
    const size_t i = (static_cast<size_t>(570) * static_cast<size_t>(width) + 300) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

TEST(ThemeRenderTest, SnowLevelsAreDrawnInTheSnowLook) {
    engine::LogCapture quiet;
    if (!test::HasGl()) {
        GTEST_SKIP() << "no GL ES context here";
    }
    struct Case {
        int level;
        bool snow;
    };
    for (const Case c : {Case{7, false}, Case{8, true}, Case{9, false}, Case{12, true}}) {
        SCOPED_TRACE(c.level);
        auto store = engine::PreferenceStore::OpenInMemory();
        store.SetInt("Level", c.level);
        GameBootDef boot = test::RenderedBoot(store, "Medium");
        GameBoot game(boot);
        engine::Screen::SetDrawing(true);
        for (int frame = 0; frame < 3; ++frame) {
            game.scene().Tick(1.0f / 60.0f);
        }
        std::vector<uint8_t> rgb;
        int w = 0;
        int h = 0;
        ASSERT_TRUE(engine::Screen::Capture(rgb, w, h));
        ASSERT_EQ(w, 720);
        ASSERT_EQ(h, 1280);
        const Rgb road = RoadPixel(rgb, w);
        if (c.snow) {
            // Packed snow: bright and blue-white.
            EXPECT_GT(road.b, road.r + 10) << road.r << "," << road.g << "," << road.b;
            EXPECT_GT(road.g, 200);
        } else {
            // Light stone: warm.
            EXPECT_GT(road.r, road.b + 10) << road.r << "," << road.g << "," << road.b;
        }
    }
    Platform::ResetForTests();
}

}  // namespace
