// The start of every level is lit as the rest of the road: the road in front of the runner in the
// start menu of levels 1 to 8, reached by playing through them as a player does, is as bright as in
// the start menu of the same level opened on a fresh launch. Before the fix a level that ended after
// a corner left the light turned (levels 3 and 6 started in the gate's and the houses' shadows) and a
// snow level left its grey on the start squares (level 5).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <vector>

#include "apps/common/GameBoot.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "game/platform/Platform.h"
#include "game/platform/QualityManager.h"
#include "game/progress/LocalDataManager.h"
#include "game/progress/LocalDataType.h"
#include "game/ui/screens/StartMenu.h"
#include "game/ui/shell/ShellManager.h"
#include "tests/rendered/RenderedBoot.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/TestFonts.h"
#include "tests/support/TestPaths.h"
#include "tests/support/bot/RunBot.h"
#include "tests/support/bot/UiProbe.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kLevels = 8;

GameBootDef Boot(engine::PreferenceStore& store) {
    GameBootDef boot = test::RenderedBoot(store, "High");  // real-time shadows
    boot.seed = 1;
    return boot;
}

bool InStartMenu() {
    const ShellManager* shell = ShellManager::Instance;
    return shell != nullptr && dynamic_cast<const StartMenu*>(shell->activeMenu.Get()) != nullptr &&
           test::ui::TopDialog() == nullptr;
}

// The road in front of the runner, left and right of it, between its feet and the start line, in the
// 720 x 1280 frame of the ready view: the mean of its channels, 0 to 255.
double StartRoadBrightness(engine::Scene& scene) {
    // The camera settles into the ready view and the menu fades in; then one frame is drawn.
    engine::Screen::SetDrawing(false);
    for (int i = 0; i < 90; ++i) {
        scene.Tick(kDt);
    }
    engine::Screen::SetDrawing(true);
    scene.Tick(kDt);
    engine::Screen::SetDrawing(false);
    std::vector<uint8_t> rgb;
    int w = 0;
    int h = 0;
    if (!engine::Screen::Capture(rgb, w, h) || w != 720 || h != 1280) {
        ADD_FAILURE() << "no capture";
        return 0.0;
    }
    double sum = 0.0;
    int n = 0;
    for (const int x0 : {64, 480}) {
        for (int y = 608; y < 832; y += 2) {
            for (int x = x0; x < x0 + 176; x += 2) {
                const size_t i = (static_cast<size_t>(y) * 720 + static_cast<size_t>(x)) * 3;
                sum += (rgb[i] + rgb[i + 1] + rgb[i + 2]) / 3.0;
                ++n;
            }
        }
    }
    return sum / n;
}

TEST(LevelStartLightTest, EveryLevelStartsInTheLightOfAFreshStart) {
    engine::LogCapture quiet;
    if (!test::HasGl()) {
        GTEST_SKIP() << "no GL ES context here";
    }
    engine::Log::SetMinLevel(engine::LogLevel::Warning);
    // Each level's start menu on a fresh launch: nothing left over from a level before.
    std::array<double, kLevels + 1> fresh{};
    for (int level = 1; level <= kLevels; ++level) {
        auto store = engine::PreferenceStore::OpenInMemory();
        store.SetInt("Level", level);
        GameBoot game(Boot(store));
        fresh[level] = StartRoadBrightness(game.scene());
    }
    // The same start menus reached by playing levels 1 to 7 in a row.
    std::array<double, kLevels + 1> played{};
    {
        auto store = engine::PreferenceStore::OpenInMemory();
        GameBoot game(Boot(store));
        engine::Screen::SetDrawing(false);
        test::RunBot bot(test::RunBot::Mode::Perfect, 1, kLevels);
        int level = 0;
        for (int frame = 0; frame < 60 * 60 * 8 && level < kLevels; ++frame) {
            const int stored = LocalDataManager::GetLocalData(LocalDataType::Level, 1);
            if (stored > level && InStartMenu()) {
                level = stored;
                played[level] = StartRoadBrightness(game.scene());
                continue;
            }
            engine::Input::BeginFrame();
            bot.BeforeFrame();
            game.scene().Tick(kDt);
            bot.AfterFrame();
        }
        engine::Input::Reset();
        ASSERT_EQ(level, kLevels) << "the bot did not reach level " << kLevels;
    }
    engine::Screen::SetDrawing(true);
    engine::Log::SetMinLevel(engine::LogLevel::Info);
    Platform::ResetForTests();
    for (int level = 1; level <= kLevels; ++level) {
        SCOPED_TRACE(level);
        EXPECT_GT(fresh[level], 120.0) << "the fresh start itself is dark";
        EXPECT_GT(played[level], 0.92 * fresh[level])
            << "level " << level << ": played " << played[level] << ", fresh " << fresh[level];
    }
}

}  // namespace
