#include "tests/support/GameHarness.h"

#include "content/scene/MainScene.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "game/platform/Platform.h"
#include "game/platform/QualityManager.h"
#include "game/progress/LocalDataManager.h"
#include "tests/support/TestPaths.h"

namespace test {

GameHarness::GameHarness(const GameHarnessDef& def) : m_Dt(def.dt) {
    if (def.store == nullptr) {
        m_OwnStore.emplace(engine::PreferenceStore::OpenInMemory());
        m_Store = &*m_OwnStore;
    } else {
        m_Store = def.store;
    }
    engine::Time::Reset();
    engine::Random::InitState(def.seed);
    Platform::ResetForTests();
    Platform::SetHost(def.host);
    QualityManager::Reset();
    if (def.quality != nullptr) {
        QualityManager::Force(*QualityFromName(def.quality));
    }
    engine::AudioDevice::InitSilent();
    LocalDataManager::Bind(m_Store);
    engine::Resources::MountText("data/", def.tablesDir.empty() ? ContentTablesDir() : def.tablesDir, ".csv");
    engine::Resources::MountText("layouts/", ContentLayoutsDir(), ".json");
    content::MainScene::RegisterContent();
    m_Scene = std::make_unique<engine::Scene>();
    content::MainScene::Build(*m_Scene);
}

GameHarness::~GameHarness() {
    m_Scene.reset();
    engine::AudioDevice::Shutdown();
    Platform::SetHost(nullptr);
    Platform::ResetForTests();
    LocalDataManager::Bind(nullptr);
    engine::Resources::UnmountAll();
}

void GameHarness::Tick(int frames) {
    for (int i = 0; i < frames; ++i) {
        m_Scene->Tick(m_Dt);
    }
}

}  // namespace test
