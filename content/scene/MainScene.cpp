#include "content/scene/MainScene.h"

#include "content/actors/RoleModels.h"
#include "content/audio/SoundBank.h"
#include "content/track/TrackContent.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/spline/SplineComputer.h"
#include "game/camera/CameraBehaviour.h"
#include "game/camera/GameCamera.h"
#include "game/flow/GameManager.h"
#include "game/flow/ModeManager.h"
#include "game/obstacles/FxManager.h"
#include "game/platform/Platform.h"
#include "game/track/CacheManager.h"
#include "game/track/WorldGenerator.h"
#include "game/ui/screens/GameMenu.h"
#include "game/ui/screens/HandItem.h"
#include "game/ui/shell/ShellManager.h"

namespace content {
namespace {

void BuildGameManager(engine::GameObject& root) {
    root.AddComponent<ModeManager>();
    // Awake runs once this build returns: the generator finds its persistent root already set and puts
    // the start and finish pieces under it. The root stays at the origin: composed tracks are laid in
    // its local coordinates.
    auto* world = root.AddComponent<WorldGenerator>();
    world->dontDestoryRoot = root.CreateChild("DontDestroyRoot");
    root.AddComponent<FxManager>();
    root.AddComponent<CacheManager>();
    engine::GameObject* lightRoot = root.CreateChild("LightRoot");
    engine::GameObject* lightDir = lightRoot->CreateChild("LightDir");
    lightDir->transform().SetLocalEulerAngles({50.0f, -30.0f, 0.0f});
    auto* spline = root.CreateChild("Spline")->AddComponent<engine::SplineComputer>();
    root.AddComponent<GameManager>()->splineComputer = spline;
}

void BuildCamera(engine::GameObject& root) {
    root.transform().localPosition = {0.0f, 4.0f, -6.0f};
    root.AddComponent<CameraBehaviour>();
    root.AddComponent<GameCamera>();
}

void BuildShell(engine::GameObject& root) {
    root.CreateChild("popup");
    engine::GameObject* game = root.CreateChild("GameMenu");
    game->AddComponent<GameMenu>()->menuType = E_MenuType::GameMenu;
    game->SetActive(false);
    engine::GameObject* hand = root.CreateChild("HandItem");
    hand->AddComponent<HandItem>();
    hand->SetActive(false);
    root.AddComponent<ShellManager>();
}

}  // namespace

void MainScene::RegisterContent() {
    RoleModels::Register();
    SoundBank::Register();
    TrackContent::Register();
    engine::Resources::Register("Scene/GameManager", BuildGameManager, "GameManager");
    engine::Resources::Register("Scene/Main Camera", BuildCamera, "Main Camera");
    engine::Resources::Register("Scene/UIRoot", BuildShell, "UIRoot");
}

void MainScene::Build(engine::Scene& scene) {
    auto place = [&scene](const char* path, const char* name) {
        engine::GameObject* object = scene.Instantiate(*engine::Resources::Load(path));
        object->SetName(name);  // scene objects carry their own names, not clone names
        return object;
    };
    // The bridge persists for the whole process and is addressed by name by the host's callbacks.
    scene.CreateObject("Platform")->AddComponent<Platform>();
    place("Audio/AudioManager", "AudioManager");
    place("Scene/Main Camera", "Main Camera");
    place("Scene/UIRoot", "UIRoot");
    place("Scene/GameManager", "GameManager");
}

}  // namespace content
