// FakeManager: the off-screen stage of the role previews. A camera renders one idle role model (or the
// gift box) into a 512 x 512 image that the shop and the reward dialogs show in their UI. Every role's
// model is made once, on the first request, and then only switched on and off.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class Camera;
class RenderTexture;
}  // namespace engine

class FakeManager : public engine::Component {
public:
    static constexpr int kTextureSize = 512;
    // Seconds of shown time between two plays of the idle variation.
    static constexpr float kIdleEvery = 5.0f;
    // Cross-fade back into the idle once the variation has ended, as a part of the idle's length.
    static constexpr float kBackToIdle = 0.1f;

    static inline FakeManager* Instance = nullptr;
    // The stage cameras' image; null until the stage is built.
    std::shared_ptr<engine::RenderTexture> ModelTex;
    engine::Ref<engine::Camera> rewardCamera;
    // Parent of the role models; they take its layer (the stage cameras' culling mask).
    engine::Ref<engine::GameObject> root;
    // The box's camera set-up: when it carries a Camera, that camera draws into ModelTex too.
    engine::Ref<engine::GameObject> camBox;
    engine::Ref<engine::GameObject> boxObj;
    // The gift box's animation: the engine has one animation component, so the box's clips "idle" and
    // "anim" are the states of its Animator (boxAnim->Play("anim")).
    engine::Ref<engine::Animator> boxAnim;
    // One model per role, parallel to indexList; null where the role's model could not be loaded.
    std::vector<engine::Ref<engine::GameObject>> objList;
    std::vector<int> indexList;
    engine::Ref<engine::GameObject> fx;
    engine::Ref<engine::GameObject> fx1;
    bool IsInit = false;
    float fTime = 0.0f;
    engine::Ref<engine::Animator> animator;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void InitTexture();
    void CreateReward(int id);
    void ShowBox();
    void HideBox();
    void HideCamera();

private:
    // Creates the image (once) and points the stage cameras at it, turning them on.
    void BindTexture();
    void AddModel(int id, engine::GameObject& parent, int layer);
};
