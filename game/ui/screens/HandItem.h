// HandItem: the tutorial hand that shows the player where to drag. While its object is active it steps
// a guide picture through seven frames and back, switching the path dots off on the way up and on again
// on the way down, and strokes the hand between two heights in the middle of the path.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class UISprite;
}

class HandItem : public engine::Component {
public:
    engine::Ref<engine::GameObject> hand;
    // Its sprite name is "UI_yindao_" followed by a frame number from 1 to 7.
    engine::Ref<engine::UISprite> tutorAnim;
    // The dots of the guide path (at least seven).
    std::vector<engine::Ref<engine::GameObject>> point;
    int spriteNum = 1;  // the current step, 1 to 7
    int add = -1;       // the stepping direction, +1 or -1
    float time = 0.0f;  // seconds since the last step
    glm::vec3 handPos{0.0f};
    float timeLen = 0.1f;
    bool waitFlag = false;
    float arrowSt = -30.0f;
    float arrowEnd = 50.0f;
    float handTime = 0.0f;  // seconds into the current stroke
    float handLen = 0.5f;

    static constexpr int kSteps = 7;

    void Show() { gameObject().SetActive(true); }
    void Hide() { gameObject().SetActive(false); }
    bool IsShown() const { return gameObject().activeSelf(); }

    void Start() override;
    void Update() override;

    // The guide frame's sprite name for a step: "UI_yindao_" + (8 - step).
    static std::string FrameName(int step);

private:
    void Step(float dt);
};
