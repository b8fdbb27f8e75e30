// The phone's life cycle through the app's own loop (engine::Application::Run with the game's scene):
// SDL's will-enter-background event, pushed into SDL's queue during a run, pauses the run as losing the
// window's focus does, holds the sound output and commits the save, which a connection of its own then
// reads from the database file alone; did-enter-foreground brings the sound back and shows the pause,
// with the run still waiting for the player.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>

#include "apps/common/GameBoot.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/flow/GameManager.h"
#include "game/platform/AudioManager.h"
#include "game/progress/LocalDataManager.h"
#include "game/progress/LocalDataType.h"
#include "game/runner/Player.h"
#include "game/ui/screens/DialogPause.h"
#include "game/ui/screens/GameMenu.h"
#include "game/ui/shell/ShellManager.h"
#include "tests/engine/prefs/FileAlone.h"
#include "tests/engine/prefs/OpenStore.h"
#include "tests/rendered/RenderedBoot.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/TestPaths.h"
#include "tests/support/bot/UiProbe.h"

namespace {

constexpr float kLifeDt = 1.0f / 60.0f;

void PushAppEvent(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

TEST(LeavingTheGame, TheBackgroundPausesTheRunSilencesItAndCommitsTheSave) {
    engine::LogCapture quiet;
    auto& app = test::HeadlessApp();
    if (!test::HasGl()) {
        GTEST_SKIP() << "no GL ES context";
    }
    test::TempDir dir;
    const std::filesystem::path file = dir.path() / "progress.db";
    engine::PreferenceStore store = test::MustOpen(file);
    GameBoot game(test::RenderedBoot(store, "Medium"));
    engine::Scene& scene = game.scene();
    for (int i = 0; i < 200 && (GameManager::Instance == nullptr || GameManager::Instance->isFirstLogin);
         ++i) {
        scene.Tick(kLifeDt);
    }
    for (int i = 0; i < 10; ++i) {
        scene.Tick(kLifeDt);
    }
    ShellManager& shell = *ShellManager::Instance;
    shell.OnPressDe(shell.box.Get(), true);
    for (int i = 0; i < 90; ++i) {  // a second and a half into the run
        scene.Tick(kLifeDt);
    }
    GameMenu& hud = *shell.GetMenu<GameMenu>(E_MenuType::GameMenu);
    ASSERT_EQ(shell.activeMenu.Get(), &hud);
    ASSERT_EQ(GameManager::Instance->State(), GameManager::E_State::GAME);
    AudioManager& audio = *AudioManager::Instance;
    ASSERT_TRUE(audio.isPlaying(SoundIds::Game_run));
    // Progress of the run (a coin on a normal level goes into the balance at once): in the log only.
    LocalDataManager::SetLocalData(LocalDataType::Money, 4321);
    ASSERT_NE(test::IntInFileAlone(file, "Money"), 4321);

    int checks = 0;
    app->Run(scene, [&](int64_t frame) {
        switch (frame) {
            case 0:
                PushAppEvent(SDL_APP_WILLENTERBACKGROUND);  // read by the next frame's event loop
                break;
            case 1: {
                ++checks;
                EXPECT_TRUE(hud.isPause);
                const engine::GameObject* top = test::ui::TopDialog();
                EXPECT_TRUE(top != nullptr && top->GetComponent<DialogPause>() != nullptr);
                EXPECT_FLOAT_EQ(engine::Time::timeScale, DialogPause::kPausedTimeScale);
                EXPECT_TRUE(engine::AudioDevice::IsPaused()) << "the output is held";
                EXPECT_FALSE(audio.isPlaying(SoundIds::Game_run)) << "the run's sound is stopped";
                EXPECT_EQ(test::IntInFileAlone(file, "Money"), 4321) << "the save is in the file itself";
                PushAppEvent(SDL_APP_DIDENTERFOREGROUND);
                break;
            }
            case 30: {
                ++checks;
                EXPECT_FALSE(engine::AudioDevice::IsPaused());
                const engine::GameObject* top = test::ui::TopDialog();
                EXPECT_TRUE(top != nullptr && top->GetComponent<DialogPause>() != nullptr)
                    << "coming back shows the pause";
                EXPECT_TRUE(hud.isPause);
                EXPECT_FLOAT_EQ(engine::Time::timeScale, DialogPause::kPausedTimeScale);
                EXPECT_FALSE(audio.isPlaying(SoundIds::Game_run));
                engine::Lifecycle::Quit();
                break;
            }
            default:
                break;
        }
    });
    engine::Lifecycle::Reset();
    EXPECT_EQ(checks, 2);
    EXPECT_FALSE(engine::AudioDevice::IsPaused());
}

}  // namespace
