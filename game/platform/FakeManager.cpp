// The preview stage: builds every role's idle model once, switches them, and keeps the shown one's idle
// alive with its variation.
#include "game/platform/FakeManager.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "game/data/CsvUtils.h"
#include "game/runner/MyAnimName.h"
#include "game/ui/helpers/NullSafe.h"

namespace {

// Puts what a model draws on the stage's layer. Only drawing objects move: the ragdoll bones keep the
// layer their collision rules are written for.
void SetRenderLayer(engine::GameObject& object, int layer) {
    if (object.GetComponent<engine::MeshRenderer>() != nullptr) {
        object.SetLayer(layer);
    }
    for (size_t i = 0; i < object.childCount(); ++i) {
        SetRenderLayer(*object.GetChild(i), layer);
    }
}

using nullsafe::SetActive;

}  // namespace

void FakeManager::Awake() {
    Instance = this;
}

void FakeManager::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

void FakeManager::BindTexture() {
    if (!ModelTex) {
        ModelTex = engine::RenderTexture::Create(kTextureSize, kTextureSize, true);
    }
    // The aspect follows the target: a camera with an image takes the image's shape.
    if (rewardCamera) {
        rewardCamera->targetTexture = ModelTex;
        rewardCamera->SetEnabled(true);
    }
    if (camBox) {
        if (auto* boxCamera = camBox->GetComponent<engine::Camera>()) {
            boxCamera->targetTexture = ModelTex;
            boxCamera->SetEnabled(true);
        }
    }
}

void FakeManager::AddModel(int id, engine::GameObject& parent, int layer) {
    const Role* role = CsvUtils::GetRole(id);
    const engine::Prefab* prefab = role ? engine::Resources::Load("Actor/" + role->resource) : nullptr;
    if (prefab == nullptr) {
        engine::Log::Error("FakeManager: no model for role {} ({}); its preview stays empty", id,
                           role ? "Actor/" + role->resource : std::string("not in the Role table"));
        objList.emplace_back();
        return;
    }
    engine::GameObject* model = gameObject().scene().Instantiate(*prefab, &parent);
    model->transform().localPosition = glm::vec3(0.0f);
    model->transform().localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    SetRenderLayer(*model, layer);
    // Only the animated body shows: the shadow, the pose box and the guide line are the runner's.
    for (size_t i = 0; i < model->childCount(); ++i) {
        engine::GameObject* child = model->GetChild(i);
        if (child->GetComponent<engine::Animator>() == nullptr) {
            child->SetActive(false);
        }
    }
    model->SetActive(false);
    objList.emplace_back(model);
}

void FakeManager::InitTexture() {
    IsInit = true;
    BindTexture();
    if (!objList.empty()) {
        return;  // the models are made once for the life of the stage
    }
    indexList = CsvUtils::GetRoleList();
    objList.clear();
    objList.reserve(indexList.size());
    engine::GameObject* parent = root ? root.Get() : &gameObject();
    if (!root) {
        engine::Log::Error("FakeManager: no model root set; the models go under the manager");
    }
    for (int id : indexList) {
        AddModel(id, *parent, parent->layer());
    }
}

void FakeManager::CreateReward(int id) {
    if (!IsInit) {
        InitTexture();
    }
    SetActive(boxObj, false);
    SetActive(fx, false);
    engine::GameObject* shown = nullptr;
    for (size_t i = 0; i < objList.size(); ++i) {
        if (!objList[i]) {
            continue;
        }
        const bool match = i < indexList.size() && indexList[i] == id;
        objList[i]->SetActive(match);
        if (match) {
            shown = objList[i].Get();
        }
    }
    if (shown == nullptr) {
        return;  // not a role: nothing shows, and the previous controller stays
    }
    if (auto* found = shown->GetComponentInChildren<engine::Animator>()) {
        animator = found;
        found->Play(MyAnimName::UIIdle0);
    }
}

void FakeManager::Update() {
    const bool shown = animator && animator->gameObject().activeInHierarchy();
    fTime += engine::Time::deltaTime();
    if (fTime > kIdleEvery) {
        fTime = 0.0f;
        if (shown) {
            animator->Play(MyAnimName::UIIdle1);
            return;
        }
    }
    // The variation plays once: at its end the model falls back into its idle.
    const int layer =
        shown && animator->graph() ? animator->graph()->FindStateLayer(MyAnimName::UIIdle1) : -1;
    if (layer >= 0) {
        const engine::Animator::StateInfo state = animator->GetCurrentState(layer);
        if (state.IsName(MyAnimName::UIIdle1) && state.normalizedTime >= 1.0f &&
            !animator->IsInTransition(layer)) {
            animator->CrossFade(MyAnimName::UIIdle0, kBackToIdle, layer);
        }
    }
}

void FakeManager::ShowBox() {
    // The box camera needs the image before it may draw.
    BindTexture();
    SetActive(camBox, true);
    SetActive(boxObj, true);
}

void FakeManager::HideBox() {
    SetActive(boxObj, false);
}

void FakeManager::HideCamera() {
    SetActive(camBox, false);
}
