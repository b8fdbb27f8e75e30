// ObstacleRig: a small run world for the wall and hole tests. The shipped tables and the real wall and
// bridge templates, physics, a silent audio device, a scripted host, the game manager (its start-up
// off), the game camera and a runner whose left toe bone can be placed by hand.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "content/track/BridgeTemplates.h"
#include "content/track/WallTemplates.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/host/ScriptedHost.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/spline/SplineFollower.h"
#include "game/camera/GameCamera.h"
#include "game/data/Csv.h"
#include "game/data/CsvUtils.h"
#include "game/data/GlobalCsv.h"
#include "game/flow/GameManager.h"
#include "game/platform/AudioManager.h"
#include "game/platform/Platform.h"
#include "game/platform/QualityManager.h"
#include "game/progress/LocalDataManager.h"
#include "game/runner/AnimatorController.h"
#include "game/runner/Player.h"
#include "tests/support/TestPaths.h"

namespace obstacletest {

// Builds a fresh run world before each test and takes it apart afterwards. SetUp first puts the
// shared state in place (clock, random seed, quality, platform, audio device, local data, tables,
// templates) and only then creates the scene objects that may use it. A test then adds templates
// with Spawn, puts the runner somewhere with PlaceRunner and advances fixed frames with Tick. The
// raw pointers are borrowed from the scene and dangle once TearDown has released it.
class ObstacleRig : public ::testing::Test {
protected:
    // Forty frames make one second of scene time.
    static constexpr float kDt = 0.025f;

    void SetUp() override {
        engine::Time::Reset();
        // The fixed seed makes random draws repeat from run to run.
        engine::Random::InitState(7);
        QualityManager::Reset();
        QualityManager::Force(Quality::Medium);
        Platform::ResetForTests();
        Platform::SetHost(&host);
        engine::AudioDevice::InitSilent();
        LocalDataManager::Bind(&store);
        engine::Resources::MountText("data/", test::ContentTablesDir(), ".csv");
        tables = std::make_unique<Csv>();
        CsvUtils::Load(tables.get());
        GlobalCsv::Load(tables.get());
        content::WallTemplates::Register();
        content::BridgeTemplates::Register();

        scene = std::make_unique<engine::Scene>();
        physics = std::make_unique<engine::PhysicsWorld>(*scene);
        engine::GameObject* managerObj = scene->CreateObject("GameManager");
        gm = managerObj->AddComponent<GameManager>();
        gm->SetEnabled(false);  // no start-up: the tests place what they need
        engine::GameObject* cameraObj = scene->CreateObject("GameCamera");
        camera = cameraObj->AddComponent<GameCamera>();
        audio = scene->CreateObject("AudioManager")->AddComponent<AudioManager>();
        slide = audio->gameObject().CreateChild("Slide")->AddComponent<engine::AudioSource>();
        slide->clip = std::make_shared<const engine::AudioClip>("slide", std::vector<int16_t>(4410, 0));
        slide->loop = true;
        // The id and the source at the same index form one binding, so these two pushes belong
        // together.
        audio->soundIds.push_back(SoundIds::Game_slide);
        audio->audioSources.emplace_back(slide);

        engine::GameObject* runnerObj = scene->CreateObject("Runner");
        toe = runnerObj->CreateChild("Bip001 L Toe0");
        shadow = runnerObj->CreateChild("RoleShadow");
        runner = runnerObj->AddComponent<Player>();
        // Linked by hand, because the disabled manager does not run its own start-up.
        gm->player = runner;
        Tick();  // first frames: Start of everything
    }

    void TearDown() override {
        // The physics world was built on a reference to the scene, so it has to go first.
        physics.reset();
        scene.reset();
        engine::Resources::ClearPrefabs();
        engine::Resources::UnmountAll();
        // Both were loaded from the raw tables pointer, so they are reset before the tables are
        // freed.
        CsvUtils::Reset();
        GlobalCsv::Reset();
        tables.reset();
        LocalDataManager::Bind(nullptr);
        engine::AudioDevice::Shutdown();
        Platform::ResetForTests();
        QualityManager::Reset();
    }

    // Tick(4) advances 4 x 0.025 = 0.1 s; a count of zero or less runs no frame.
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            scene->Tick(kDt);
        }
    }

    // An unknown path records a test failure and returns null, so the test goes on and the caller
    // must check. EXPECT is used because gtest's ASSERT macros cannot return from a function that
    // yields a value.
    engine::GameObject* Spawn(const std::string& path) {
        const engine::Prefab* prefab = engine::Resources::Load(path);
        EXPECT_NE(prefab, nullptr) << path;
        return prefab != nullptr ? scene->Instantiate(*prefab) : nullptr;
    }

    // The runner at a place on the track (facing +z) with its follower speed, as it would be mid-run.
    void PlaceRunner(const glm::vec3& at, float speed) {
        runner->transform().SetPosition(at);
        // Follower is dereferenced here, so the runner must already have one.
        runner->follower->followSpeed = speed;
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    engine::LogCapture log;
    engine::ScriptedHost host;
    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    std::unique_ptr<Csv> tables;
    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<engine::PhysicsWorld> physics;
    GameManager* gm = nullptr;
    GameCamera* camera = nullptr;
    AudioManager* audio = nullptr;
    engine::AudioSource* slide = nullptr;
    Player* runner = nullptr;
    engine::GameObject* toe = nullptr;
    engine::GameObject* shadow = nullptr;
};

}  // namespace obstacletest
