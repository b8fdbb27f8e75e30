#include "apps/contour/GameSession.h"

#include <chrono>
#include <cstdio>
#include <optional>

#include "apps/common/DataPaths.h"
#include "apps/common/GameBoot.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "game/data/TableError.h"

namespace {

// Headless sessions run on a fixed clock so that a seed replays the same session.
constexpr float kHeadlessDt = 1.0f / 60.0f;

}  // namespace

int RunGame(const GameOptions& options) {
    std::string error;
    std::filesystem::path dataDir;
    auto store = OpenSave(options.dataDir, &dataDir, &error);
    if (!store) {
        std::fprintf(stderr, "contour: %s\n", error.c_str());
        return 1;
    }
    // The window comes first: the device's screen and graphics feed the quality tier.
    engine::ApplicationDef appDef;
    appDef.headless = options.headless;
    appDef.fixedDt = options.fixedDt > 0.0f ? options.fixedDt : (options.headless ? kHeadlessDt : 0.0f);
    appDef.maxFrames = options.frames;
    auto app = engine::Application::Create(appDef, &error);
    if (!app) {
        std::fprintf(stderr, "contour: %s\n", error.c_str());
        return 1;
    }

    GameBootDef def;
    def.store = &*store;
    def.tablesDir = ResolveTablesDir(options.contentDir);
    def.layoutsDir = ResolveLayoutsDir();
    def.dataDir = dataDir;
    def.seed = options.seedGiven
                   ? options.seed
                   : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    def.quality = options.quality.empty() ? nullptr : options.quality.c_str();
    def.audioDevice = !options.headless;

    int status = 0;
    {
        GameBoot game(def);
        try {
            app->Run(game.scene());
        } catch (const TableError& e) {
            std::fprintf(stderr, "contour: damaged game data: %s\n", e.what());
            status = 2;
        }
    }
    engine::Log::Debug("session ended after {} frames", app->FramesRun());
    return status;
}
