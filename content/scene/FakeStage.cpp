// The preview stage as a level designer would lay it out: the manager, its two cameras, the role
// parent, and the gift box with its effects.
#include "content/scene/FakeStage.h"

#include "content/actors/GiftBox.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "game/platform/FakeManager.h"

namespace content {
namespace {

// A camera of the stage: solid clear to transparent black, so the UI shows only the model over its own
// background; drawn before the game's cameras. Disabled: the manager turns it on once it has an image
// to draw into (a camera without one would draw over the screen).
engine::Camera* AddStageCamera(engine::GameObject& object, const glm::vec3& eye, const glm::vec3& target,
                               float depth) {
    object.transform().localPosition = eye;
    object.transform().LookAt(target);  // the template is built at the origin, unrotated
    auto* camera = object.AddComponent<engine::Camera>();
    camera->fieldOfView = FakeStage::kFieldOfView;
    camera->nearClipPlane = 0.3f;
    camera->farClipPlane = 30.0f;
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = glm::vec4(0.0f);
    camera->cullingMask = engine::LayerMask::Of(FakeStage::kLayer);
    camera->depth = depth;
    camera->SetEnabled(false);
    return camera;
}

}  // namespace

void FakeStage::Build(engine::GameObject& root) {
    engine::GameObject* roleCamera = root.CreateChild("RewardCamera");
    engine::Camera* rewardCamera = AddStageCamera(*roleCamera, kRoleEye, kRoleTarget, -20.0f);
    engine::GameObject* models = root.CreateChild("Root");

    // The box set-up: its camera draws after the role camera into the same image, so while it is on
    // the image shows the box.
    engine::GameObject* camBox = root.CreateChild("CamBox");
    AddStageCamera(*camBox, kBoxOffset + kBoxEye, kBoxOffset + kBoxTarget, -19.0f);
    camBox->SetActive(false);

    engine::GameObject* box = root.CreateChild("GiftBox");
    box->transform().localPosition = kBoxOffset;
    GiftBox::Build(*box);
    box->SetActive(false);
    engine::GameObject* burst = GiftBox::BuildBurst(root, "Fx");
    burst->transform().localPosition = kBoxOffset;
    engine::GameObject* glow = GiftBox::BuildGlow(root, "Fx1");
    glow->transform().localPosition = kBoxOffset;

    root.SetLayerRecursively(kLayer);

    auto* manager = root.AddComponent<FakeManager>();
    manager->rewardCamera = rewardCamera;
    manager->root = models;
    manager->camBox = camBox;
    manager->boxObj = box;
    manager->boxAnim = box->GetComponent<engine::Animator>();
    manager->fx = burst;
    manager->fx1 = glow;
}

void FakeStage::Register() {
    engine::Resources::Register(kPath, Build, "FakeManager");
}

engine::GameObject* FakeStage::Place(engine::Scene& scene) {
    const engine::Prefab* prefab = engine::Resources::Load(kPath);
    if (prefab == nullptr) {
        engine::Log::Error("FakeStage: nothing registered at {}; the role previews stay empty", kPath);
        return nullptr;
    }
    engine::GameObject* stage = scene.Instantiate(*prefab);
    stage->SetName("FakeManager");
    stage->transform().localPosition = kPosition;
    return stage;
}

}  // namespace content
