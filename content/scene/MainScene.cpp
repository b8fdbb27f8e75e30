#include "content/scene/MainScene.h"

#include "content/scene/FakeStage.h"

#include "content/fx/FxContent.h"
#include "content/look/LightShaft.h"
#include "content/look/SceneLook.h"
#include "engine/render/Light.h"

#include "content/actors/RoleModels.h"
#include "content/audio/SoundBank.h"
#include "content/track/TrackContent.h"
#include "content/ui/CardFrames.h"
#include "content/ui/RolePictures.h"
#include "content/ui/UiTemplates.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/physics/LayerMask.h"
#include "engine/spline/SplineComputer.h"
#include "engine/ui/UIEventListener.h"
#include "engine/ui/UIRoot.h"
#include "game/camera/CameraBehaviour.h"
#include "game/camera/GameCamera.h"
#include "game/camera/WallSight.h"
#include "game/flow/GameManager.h"
#include "game/flow/ModeManager.h"
#include "game/flow/StatusManager.h"
#include "game/obstacles/FxManager.h"
#include "game/platform/Platform.h"
#include "game/platform/QualityManager.h"
#include "game/runner/AnimationPos.h"
#include "game/track/CacheManager.h"
#include "game/track/WorldGenerator.h"
#include "game/ui/helpers/UIRootExtend.h"
#include "game/ui/shell/ShellManager.h"

namespace content {
namespace {

void BuildGameManager(engine::GameObject& root) {
    root.AddComponent<ModeManager>();
    root.AddComponent<StatusManager>();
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
    // The marker sits up the light, where the light shaft comes from; it swings with the light root.
    lightDir->transform().localPosition =
        lightDir->transform().localRotation * glm::vec3(0.0f, 0.0f, -LightShaft::kLightDistance);
    // The sun: warm, from behind the runner's right shoulder, so walls show their faces.
    auto* sun = lightDir->AddComponent<engine::Light>();
    sun->color = {1.0f, 0.96f, 0.88f, 1.0f};
    sun->intensity = 0.85f;
    auto* spline = root.CreateChild("Spline")->AddComponent<engine::SplineComputer>();
    // The start animation's distance over time: a push-off that reaches the stride's pace (3.3) at 0.4 s.
    auto* startPace = root.AddComponent<AnimationPos>();
    startPace->curve.push_back(engine::AnimationCurve(
        {{0.0f, 0.0f, 0.0f, 0.0f}, {0.4f, 0.66f, 3.3f, 3.3f}, {0.6f, 1.32f, 3.3f, 3.3f}}));
    auto* manager = root.AddComponent<GameManager>();
    manager->animationPos = startPace;
    // The jump's lift over its second: the take-off, a 1.4 hop, and the landing at 1 s.
    manager->jumpCure = engine::AnimationCurve({{0.0f, 0.0f, 0.0f, 0.0f},
                                                {0.35f, 0.0f, 0.0f, 0.0f},
                                                {0.68f, 1.4f, 0.0f, 0.0f},
                                                {1.0f, 0.0f, -6.0f, -6.0f}});
    manager->splineComputer = spline;
    manager->m_light = sun;
    // The shared materials the theme recolours; every track renderer uses these very objects.
    SceneLook::Get().ApplyTo(*manager);
    // A beam of sunlight on the start line, on the tiers that afford it.
    if (QualityManager::isShowLightShaft()) {
        LightShaft::Place(root);
    }
}

// Camera anchors. The rig stays at the world origin, so the world positions of the runner-relative
// anchors are offsets from the runner (which faces +z, stands 2 tall; walls are 3 tall over a 4-wide
// road). The running views stay above the wall tops; the menu view is a fixed point behind the start.
struct CameraAnchor {
    const char* name;
    glm::vec3 position;
};
constexpr CameraAnchor kThirdPersonAnchors[] = {{"3RDPos", {0.0f, 4.2f, -5.6f}},
                                                {"3RDDir", {0.0f, 1.0f, 4.0f}},
                                                {"3RDPos1", {0.0f, 4.6f, -6.2f}},
                                                {"3RDDir1", {0.0f, 1.0f, 4.0f}}};
constexpr CameraAnchor kReadyAnchors[] = {{"ReadyPos", {0.0f, 3.0f, -4.4f}},
                                          {"ReadyDir", {0.0f, 1.2f, 3.0f}}};
constexpr CameraAnchor kSprintAnchors[] = {{"Pos", {0.0f, 3.4f, -4.4f}}, {"Dir", {0.0f, 1.0f, 5.0f}}};
// The finish view circles the look-at point at the runner's chest, close enough to stay past the gate.
constexpr CameraAnchor kEndAnchors[] = {{"Pos", {0.0f, 2.4f, -3.2f}}, {"Dir", {0.0f, 1.0f, 0.0f}}};

template <size_t N>
void AddCameraAnchors(engine::GameObject& rig, const char* rootName, const CameraAnchor (&anchors)[N]) {
    engine::GameObject* root = rig.CreateChild(rootName);
    for (const CameraAnchor& anchor : anchors) {
        root->CreateChild(anchor.name)->transform().localPosition = anchor.position;
    }
}

void BuildCamera(engine::GameObject& root) {
    // The rig carries the state machine and its anchors; its child "Camera" is the lens that moves.
    auto* behaviour = root.AddComponent<CameraBehaviour>();
    AddCameraAnchors(root, "3RDCamera", kThirdPersonAnchors);
    AddCameraAnchors(root, "ReadyCamera", kReadyAnchors);
    AddCameraAnchors(root, "RunCamera", kSprintAnchors);
    AddCameraAnchors(root, "EndCamera", kEndAnchors);

    engine::GameObject* lens = root.CreateChild("Camera");
    // It opens on the menu view, so the first frames show no sweep.
    lens->transform().localPosition = kReadyAnchors[0].position;
    lens->transform().LookAt(kReadyAnchors[1].position);
    auto* camera = lens->AddComponent<engine::Camera>();
    camera->isMain = true;
    camera->fieldOfView = 60.0f;
    // The UI draws through its own camera on its own layer; the role preview's stage has its own too.
    camera->cullingMask =
        ~(engine::LayerMask::Of(engine::UIRoot::kDefaultLayer) | engine::LayerMask::Of(FakeStage::kLayer));
    // The first child marks the far end of the view; the quality tier sets its distance.
    lens->CreateChild("FarEnd");
    lens->AddComponent<GameCamera>()->cameraBehaviour = behaviour;
    // The walls the runner has gone through fade between this lens and the runner.
    lens->AddComponent<WallSight>()->materials = SceneLook::Get().SightFadeMaterials();
}

void BuildShell(engine::GameObject& root) {
    // The shell's object is the UI root; the extension fits its height to the screen's shape.
    root.AddComponent<engine::UIRoot>();
    root.AddComponent<UIRootExtend>();
    // The free screen under the menus: presses and drags there belong to the run.
    root.CreateChild("box")->AddComponent<engine::UIEventListener>()->depth = -100;
    root.CreateChild("popup");
    // The four menus come from "UI/Menu/<Name>", made by the shell on its first frame.
    UiTemplates::BuildHandItem(*root.CreateChild("HandItem"));
    UiTemplates::BuildCurtain(*root.CreateChild("ChangeUI"));
    auto* shell = root.AddComponent<ShellManager>();
    // The seven frames of a card turning over, for the card dialog.
    ui::CardFrames::Install(*shell);
}

}  // namespace

void MainScene::RegisterContent() {
    RoleModels::Register();
    UiTemplates::Register();
    SoundBank::Register();
    TrackContent::Register();
    FxContent::Register();
    engine::Resources::Register("Scene/GameManager", BuildGameManager, "GameManager");
    engine::Resources::Register("Scene/Main Camera", BuildCamera, "Main Camera");
    engine::Resources::Register("Scene/UIRoot", BuildShell, "UIRoot");
    FakeStage::Register();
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
    // The shop's and the cards' role pictures, drawn from the role models in the first frames.
    ui::RolePictures::Place(scene);
    place("Scene/GameManager", "GameManager");
    // The role previews' off-screen stage, far below the track.
    FakeStage::Place(scene);
}

}  // namespace content
