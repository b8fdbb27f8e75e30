// FakeManager: the off-screen stage of the role previews. A camera renders one idle role model (or the
// gift box) into a 512 x 512 image that the shop and the reward dialogs show in their UI.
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
    static inline FakeManager* Instance = nullptr;
    std::shared_ptr<engine::RenderTexture> ModelTex;
    engine::Ref<engine::Camera> rewardCamera;
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::GameObject> camBox;
    engine::Ref<engine::GameObject> boxObj;
    std::vector<engine::Ref<engine::GameObject>> objList;
    std::vector<int> indexList;
    engine::Ref<engine::GameObject> fx;
    engine::Ref<engine::GameObject> fx1;
    bool IsInit = false;
    float fTime = 0.0f;
    engine::Ref<engine::Animator> animator;

    void Awake() override;
    void OnDestroy() override;

    void InitTexture();
    void CreateReward(int id);
    void ShowBox();
    void HideBox();
    void HideCamera();
};
