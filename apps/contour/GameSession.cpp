/*
 * Takes the parsed options through one whole session and turns what happened into a process exit
 * status. Content and save are located first, then the application is created, and only then the
 * game, because the boot definition asks the application whether it has GL. Before each frame a
 * callback closes the books on the previous frame and lets one driver act: the scenario script if
 * there is one, else the monkey, else the bot, else the player alone. The drivers live outside the
 * game's block, so their verdicts are read after the game has been torn down.
 */
#include "apps/contour/GameSession.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "apps/common/DataPaths.h"
#include "apps/common/GameBoot.h"
#include "apps/contour/DevHostOverlay.h"
#include "apps/contour/FrameStats.h"
#include "apps/contour/TrimSchedule.h"
#include "engine/app/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/host/DevHost.h"
#include "game/data/TableError.h"
#include "game/diagnostics/TestFpsLog.h"
#include "game/platform/Platform.h"
#include "tests/support/bot/Monkey.h"
#include "tests/support/bot/RunBot.h"
#include "tests/support/bot/ScenarioScript.h"
#ifdef CONTOUR_COUNT_ALLOCATIONS
#include "tests/support/alloc/AllocationCounter.h"
#endif

namespace {

// Headless sessions run on a fixed clock so that a seed replays the same session.
constexpr float kHeadlessDt = 1.0f / 60.0f;

}  // namespace

int RunGame(const GameOptions& options) {
    std::string error;
    // Content is looked up before the save is opened, so a run without game data returns 2 and
    // leaves the save alone.
    const auto content = FindContent(options.contentDir, &error);
    if (!content) {
        std::fprintf(stderr, "contour: %s\n", error.c_str());
        return 2;
    }
    std::filesystem::path dataDir;
    auto store = OpenSave(options.dataDir, &dataDir, &error);
    if (!store) {
        std::fprintf(stderr, "contour: %s\n", error.c_str());
        return 1;
    }
    // A local copy, since a missing display can turn it on below. Later code must test this one
    // and not options.headless.
    bool headless = options.headless;
#if defined(__linux__) && !defined(__ANDROID__)
    if (!headless && std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        std::fprintf(stderr, "contour: no display found; running headless\n");
        headless = true;
    }
#endif
    // The window comes first: the device's screen and graphics feed the quality tier.
    engine::ApplicationDef appDef;
    appDef.headless = headless;
    appDef.fullscreen = options.fullscreen;
    // Passing the resolved flag matters: a run that fell back for lack of a display gets the
    // headless default size, not the window's.
    ScreenSize(options, headless, appDef.windowWidth, appDef.windowHeight);
    if (!options.safeArea.empty()) {
        // Checked against the screen when the command line was read; a host may report others later.
        if (const std::optional<engine::SafeInsets> insets = engine::ParseSafeInsets(options.safeArea)) {
            engine::Screen::SetSafeInsets(*insets);
        }
    }
    if (!options.screenshotDir.empty()) {
        // With an error code the call does not throw, and a folder that already exists is no
        // error.
        std::error_code ec;
        std::filesystem::create_directories(options.screenshotDir, ec);
        if (ec) {
            std::fprintf(stderr, "contour: cannot make %s: %s\n", options.screenshotDir.c_str(),
                         ec.message().c_str());
            return 1;
        }
        appDef.screenshotDir = options.screenshotDir;
        // A scenario writes the shots it names; numbered frames only when asked for.
        const float every = options.script.empty() ? 1.0f : 0.0f;
        // A positive interval given by the user wins even with a script. Without one, a plain run
        // gets 1 and a scenario 0.
        appDef.screenshotEvery = options.screenshotEvery > 0.0f ? options.screenshotEvery : every;
    }
    // An explicit step wins, then the headless default, else 0 for a window. At the default step,
    // 600 headless frames cover 10 seconds of game time.
    appDef.fixedDt = options.fixedDt > 0.0f ? options.fixedDt : (headless ? kHeadlessDt : 0.0f);
    // Zero can only mean "no limit" here: main returns before this call when the user asked for
    // exactly 0 frames.
    appDef.maxFrames = options.frames;
    // Statistics want drawn frames: a headless session with --stats opens SDL's offscreen driver as it
    // would a window, so that every frame is drawn and presented (without vsync).
    const bool drawHeadless = headless && !options.stats.empty();
    // Only appDef changes. The local headless flag stays true, so the session keeps its fixed
    // step, set above, and its silence, set below. The variable must be set before Create, as SDL
    // reads it when its video starts, and the final 1 replaces a value already in the environment.
    if (drawHeadless) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        appDef.headless = false;
        appDef.vsync = false;
    }
    auto app = engine::Application::Create(appDef, &error);
    if (!app) {
        std::fprintf(stderr, "contour: %s\n", error.c_str());
        return 1;
    }

    GameBootDef def;
    def.store = &*store;
    def.tablesDir = content->tables;
    def.layoutsDir = content->layouts;
    def.fontsDir = content->fonts;
    def.dataDir = dataDir;
    // seedGiven tells an explicit seed of 0 from no seed at all. Otherwise the low 32 bits of the
    // steady clock's count serve. The bot and the monkey are seeded from the same def.seed.
    def.seed = options.seedGiven
                   ? options.seed
                   : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // Borrows the characters of options.quality, which outlive the game because the caller holds
    // options for the whole run.
    def.quality = options.quality.empty() ? nullptr : options.quality.c_str();
    def.audioDevice = !headless && !options.mute;
    def.gles = app->HasGl();
    Platform::isEditor = options.editor;
    // The host outlives the game: the boot registers it and the bridge detaches it at the end.
    std::unique_ptr<engine::DevHost> devHost;
    if (options.host == "dev") {
        // The engine's real time: the wall clock in a window, the fixed frame clock headless, so that a
        // scenario sees the same schedule on every run.
        devHost = std::make_unique<engine::DevHost>(engine::DevHostDef{
            .dataDir = dataDir, .clock = [] { return engine::Time::realtimeSinceStartup(); }});
        def.host = devHost.get();
    }

    std::optional<test::ScenarioScript> script;
    if (!options.script.empty()) {
        // Loaded before the game is built, so an unreadable scenario ends with 2 before any frame
        // runs.
        script = test::ScenarioScript::Load(options.script, &error);
        if (!script) {
            std::fprintf(stderr, "contour: %s\n", error.c_str());
            return 2;
        }
    }
    std::optional<test::RunBot> bot;
    if (!options.autoplay.empty()) {
        // An unrecognised mode plays as Perfect. With no level count the limit is 1 << 30, or
        // 1073741824 levels, so in practice something else ends the run.
        bot.emplace(test::RunBot::ParseMode(options.autoplay).value_or(test::RunBot::Mode::Perfect), def.seed,
                    options.levels > 0 ? options.levels : 1 << 30, /*takeVideos=*/devHost != nullptr,
                    test::HumanPlayer::Limits{options.reaction, options.poseError});
    }
    std::optional<test::Monkey> monkey;
    if (options.monkey > 0) {
        monkey.emplace(def.seed, options.monkey);
    }

    int status = 0;
    {
        // The block bounds the game's life: it is destroyed at the closing brace, before the
        // verdicts below. The stats object, declared after it, goes first.
        GameBoot game(def);
        std::unique_ptr<FrameStats> stats;
        if (!options.stats.empty()) {
#ifdef CONTOUR_COUNT_ALLOCATIONS
            const engine::FrameProfiler::AllocationCount countNew = &test::AllocationCounter::Count;
#else
            const engine::FrameProfiler::AllocationCount countNew = nullptr;
#endif
            stats = FrameStats::Open(options.stats, countNew, &error);
            if (!stats) {
                std::fprintf(stderr, "contour: %s\n", error.c_str());
                return 1;
            }
        }
        if (options.fpsProbe) {
            TestFpsLog::Place(game.scene());
        }
        // The bots' focus events take the path of the window's.
        auto sendAppEvent = [&](engine::FocusTracker::Event event) {
            // Refers to the game by reference, so the script and the monkey may send events only
            // while this block is running.
            app->focus().Handle(event, game.scene());
        };
        if (script) {
            script->SetAppEvents(sendAppEvent);
        }
        if (monkey) {
            monkey->SetAppEvents(sendAppEvent);
        }
        engine::Ref<DevHostOverlay> overlay;
        TrimSchedule trim;
        // Fills in a target only if booting the game left none, so an existing registration is
        // kept.
        if (devHost && devHost->callbackTarget() == nullptr) {
            devHost->SetCallbackTarget(&game.scene());
        }
        auto feedInput = [&](int64_t frame) {
            // The callback runs before a frame, so on frame n this records frame n - 1, and frame
            // 0 has nothing to record.
            if (stats && frame > 0) {
                stats->AfterFrame(game.scene(), game.renderer());
            }
            trim.AfterFrame();
            if (devHost) {
                devHost->Tick();
                if (!overlay) {  // made with the scene, and again should the scene lose it
                    overlay = DevHostOverlay::Create(game.scene(), *devHost);
                }
            }
            if (script) {
                // Failed shots are handed over before done() is asked, so that they count even
                // when the script has just finished.
                for (const std::string& why : app->TakeFailedScreenshots()) {
                    script->ScreenshotFailed(why);
                }
                if (script->done()) {
                    app->Quit();
                    return;
                }
                script->BeforeFrame([&](const std::string& path) { return app->RequestScreenshot(path); },
                                    options.screenshotDir);
                return;
            }
            if (monkey) {
                if (frame > 0) {
                    monkey->AfterFrame();  // the invariants after the previous frame
                }
                // Asked after the invariant check above, so the effect of the last event is still
                // checked before the session quits.
                if (monkey->done()) {
                    app->Quit();
                    return;
                }
                monkey->BeforeFrame();
                return;
            }
            if (!bot) {
                return;
            }
            if (frame > 0) {
                bot->AfterFrame();  // what the previous frame did
                // Results are collected before done() is asked, so the last level gets its line
                // too. The flush lets a reader on a pipe see each level as it ends, since piped
                // output is otherwise held in a buffer.
                for (const test::RunBot::LevelResult& result : bot->TakeNewResults()) {
                    std::printf("%s\n", result.ToJson().c_str());
                    std::fflush(stdout);
                }
            }
            if (bot->done()) {
                app->Quit();
                return;
            }
            bot->BeforeFrame();
        };
        auto beforeTick = [&](int64_t frame) {
            // Runs first because it ticks the host, so playing() below tells the state for this
            // very frame.
            feedInput(frame);
            // A phone's full-screen video takes the back key; the game never sees it.
            if (devHost && devHost->playing() != engine::DevAdKind::None) {
                engine::Input::UseBackKey();
            }
        };
        try {
            // The monkey answers the exit dialog too: the quit is refused before the game hears of it,
            // and the session goes on.
            app->Run(game.scene(), beforeTick, [&] {
                // False lets the quit stand: without a monkey, or once its events are used up,
                // closing the window ends the session.
                if (!monkey || monkey->done()) {
                    return false;
                }
                monkey->QuitRefused();
                return true;
            });
        } catch (const TableError& e) {
            // Caught inside the block, so the statistics are still finished and the host detached
            // below. Status 2 then suppresses the script and monkey verdicts and the bot's
            // summary.
            std::fprintf(stderr, "contour: damaged game data: %s\n", e.what());
            status = 2;
        }
        // A second collection, for shots that failed after the last call of the frame callback.
        if (script) {
            for (const std::string& why : app->TakeFailedScreenshots()) {
                script->ScreenshotFailed(why);
            }
        }
        if (stats) {
            stats->Finish();
        }
        if (devHost) {
            // The host outlives the scene, so its pointer to the scene is cleared before the block
            // ends and the scene goes.
            devHost->SetCallbackTarget(nullptr);
        }
    }
    // Failures are listed even when the scenario was cut short; either condition alone makes the
    // status 1.
    if (script && status == 0) {
        for (const std::string& failure : script->failures()) {
            std::fprintf(stderr, "FAILED %s\n", failure.c_str());
        }
        if (!script->done()) {
            std::fprintf(stderr, "contour: the scenario did not finish within the frame limit\n");
            status = 1;
        } else if (!script->failures().empty()) {
            status = 1;
        } else {
            std::printf("scenario passed: %zu steps\n", script->steps().size());
        }
    }
    if (monkey && status == 0) {
        // A broken invariant is tested before an early end, as it is the more telling result. JSON
        // goes to stdout and the message to stderr, with the seed and event count needed to repeat
        // the run.
        if (monkey->failed()) {
            std::printf("%s\n", monkey->FailureJson().c_str());
            std::fprintf(stderr, "contour: monkey: invariant broken after event %lld (seed %u): %s\n",
                         static_cast<long long>(monkey->eventsSent()), def.seed, monkey->failure()->c_str());
            status = 1;
        } else if (!monkey->done()) {
            std::fprintf(stderr, "contour: monkey: the session ended after %lld of %lld events\n",
                         static_cast<long long>(monkey->eventsSent()),
                         static_cast<long long>(options.monkey));
            status = 1;
        } else {
            std::printf("%s\n", monkey->ToJson().c_str());
        }
    }
    if (bot && status == 0 && !bot->results().empty()) {
        std::printf("summary %s\n", bot->SummaryJson().c_str());
    }
    // Not guarded by status, so a stuck bot's 3 replaces whatever was set before. Levels it did
    // finish may already have been summarised above.
    if (bot && bot->stuck()) {
        std::fprintf(stderr, "contour: autoplay: %s\n", bot->stuckReason().c_str());
        status = 3;
    }
    engine::Log::Debug("session ended after {} frames", app->FramesRun());
    return status;
}
