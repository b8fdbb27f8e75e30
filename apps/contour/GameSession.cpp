#include "apps/contour/GameSession.h"

#include <chrono>
#include <cstdio>
#include <optional>

#include "apps/contour/DataPaths.h"
#include "content/scene/MainScene.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SystemInfo.h"
#include "engine/core/Time.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/data/TableError.h"
#include "game/platform/Platform.h"
#include "game/platform/QualityManager.h"
#include "game/progress/LocalDataManager.h"

namespace {

// Headless sessions run on a fixed clock so that a seed replays the same session.
constexpr float kHeadlessDt = 1.0f / 60.0f;

}  // namespace

int RunGame(const GameOptions& options) {
    std::string error;
    const auto dataDir = ResolveDataDir(options.dataDir, &error);
    if (!dataDir) {
        std::fprintf(stderr, "contour: %s\n", error.c_str());
        return 1;
    }
    engine::SystemInfo::Current().persistentDataPath = dataDir->string();
    auto store = engine::PreferenceStore::Open(SavePath(*dataDir), &error);
    if (!store) {
        std::fprintf(stderr, "contour: cannot open the save: %s\n", error.c_str());
        return 1;
    }
    LocalDataManager::Bind(&*store);
    MountGameText(options.contentDir);

    const uint32_t seed =
        options.seedGiven
            ? options.seed
            : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    engine::Random::InitState(seed);
    engine::Time::Reset();

    engine::ApplicationDef def;
    def.headless = options.headless;
    def.fixedDt = options.fixedDt > 0.0f ? options.fixedDt : (options.headless ? kHeadlessDt : 0.0f);
    def.maxFrames = options.frames;
    auto app = engine::Application::Create(def, &error);
    if (!app) {
        std::fprintf(stderr, "contour: %s\n", error.c_str());
        LocalDataManager::Bind(nullptr);
        return 1;
    }
    if (!options.quality.empty()) {
        QualityManager::Force(*QualityFromName(options.quality));
    }
    engine::AudioDevice::Init(!options.headless);
    Platform::SetHost(nullptr);  // the desktop build has no host activity

    int status = 0;
    content::MainScene::RegisterContent();
    {
        engine::Scene scene;
        content::MainScene::Build(scene);
        try {
            app->Run(scene);
        } catch (const TableError& e) {
            std::fprintf(stderr, "contour: damaged game data: %s\n", e.what());
            status = 2;
        }
        scene.Clear();
    }
    engine::AudioDevice::Shutdown();
    LocalDataManager::Bind(nullptr);
    engine::Log::Debug("session ended after {} frames", app->FramesRun());
    return status;
}
