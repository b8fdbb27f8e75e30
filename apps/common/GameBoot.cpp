/*
 * Runs the fixed start and stop sequence of a game process. The constructor binds process-wide
 * services first (save, mounted assets, clock, random seed, audio, host), then makes the scene and
 * the objects that refer to it, and last fills the scene. The destructor undoes this in the
 * opposite direction, because the scene's content may still use those services while it goes.
 */
#include "apps/common/GameBoot.h"

#include "content/actors/RoleModels.h"

#include "apps/common/DataPaths.h"
#include "content/scene/MainScene.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/SystemInfo.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/GlesRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/ui/UIInput.h"
#include "game/platform/Platform.h"
#include "game/platform/QualityManager.h"
#include "game/progress/LocalDataManager.h"

GameBoot::GameBoot(const GameBootDef& def) {
    engine::SystemInfo::Current().persistentDataPath = def.dataDir.string();
    LocalDataManager::Bind(def.store);
    engine::Resources::MountText("data/", def.tablesDir, ".csv");
    engine::Resources::MountText("layouts/", def.layoutsDir, ".json");
    engine::Resources::MountFiles("fonts/", def.fontsDir);
    engine::Time::Reset();
    engine::Random::InitState(def.seed);
    if (def.quality != nullptr) {
        // An unknown tier name is ignored, so the choice is then the same as with no name.
        if (const auto tier = QualityFromName(def.quality)) {
            QualityManager::Force(*tier);
        }
    }
    if (def.audioDevice) {
        engine::AudioDevice::Init(true);
    } else {
        engine::AudioDevice::InitSilent();
    }
    Platform::SetHost(def.host);
    LocalDataManager::TellStoreNotice();  // a restored, reset or unwritable save: said once, here
    content::MainScene::RegisterContent();
    engine::Physics::ResetCollisionMatrix();
    content::RoleModels::SetupLayers();
    m_Scene = std::make_unique<engine::Scene>();
    // Physics, input and renderer each take a reference to the scene, so it has to exist before
    // them and outlive them.
    m_Physics = std::make_unique<engine::PhysicsWorld>(*m_Scene);
    m_Input = std::make_unique<engine::UIInput>(*m_Scene);
    if (def.gles) {
        m_Renderer = std::make_unique<engine::GlesRenderer>(*m_Scene);
    } else {
        m_Renderer = std::make_unique<engine::NullRenderer>(*m_Scene);
    }
    content::MainScene::Build(*m_Scene);
    m_Renderer->PrepareShaders();
}

GameBoot::~GameBoot() {
    // Objects go first, while physics, input and renderer still exist. The explicit resets then
    // finish before audio, host and save are withdrawn; left to the members' own destruction, they
    // would come after.
    m_Scene->Clear();
    m_Renderer.reset();
    m_Input.reset();
    m_Physics.reset();
    m_Scene.reset();
    engine::AudioDevice::Shutdown();
    Platform::SetHost(nullptr);
    LocalDataManager::Bind(nullptr);
    engine::Resources::UnmountAll();
}

std::optional<engine::PreferenceStore> OpenSave(const std::string& dataDirOption,
                                                std::filesystem::path* dataDir, std::string* error) {
    // The folder error passes through unchanged; only a failure to open the file gets the prefix
    // below.
    const auto dir = ResolveDataDir(dataDirOption, error);
    if (!dir) {
        return std::nullopt;
    }
    if (dataDir != nullptr) {
        *dataDir = *dir;
    }
    auto store = engine::PreferenceStore::Open(SavePath(*dir), error);
    if (!store && error != nullptr) {
        *error = "cannot open the save: " + *error;
    }
    return store;
}
