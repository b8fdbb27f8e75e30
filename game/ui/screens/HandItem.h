// HandItem: the tutorial hand that shows the player where to drag. While its object is active it steps
// a guide picture through seven frames and back, switching the path dots off on the way up and on again
// on the way down, and strokes the hand between two heights in the middle of the path. Its object says
// whether the tutorial wants the hand; the guide under it is drawn only while no finger is on the run's
// input surface (and for a moment after it lifts) and no dialog is open.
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
    // Everything the hand draws: the guide picture, the dots and the hand.
    engine::Ref<engine::GameObject> guide;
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
    // Seconds of real time without a finger down before the hand comes back over the runner.
    static constexpr float kRestSeconds = 1.0f;

    void Show();
    void Hide() { gameObject().SetActive(false); }
    // Whether the tutorial wants the hand; it may still be held back (IsDrawn).
    bool IsShown() const { return gameObject().activeSelf(); }
    // Whether the hand is on the screen: wanted, no finger on the input surface, rested, no dialog.
    bool IsDrawn() const { return IsShown() && !m_HeldBack; }
    // The run's input surface went down or up (a touch or the steering keys).
    void OnPress(bool isDown);

    void Start() override;
    void Update() override;
    // After the frame's input and dialogs have had their say, so a press or a dialog opened this frame
    // hides the hand before it is drawn.
    void LateUpdate() override;

    // The guide frame's sprite name for a step: "UI_yindao_" + (8 - step).
    static std::string FrameName(int step);

private:
    void Step(float dt);
    bool HeldBack() const;
    void Apply();

    int m_Pressed = 0;  // presses on the input surface not yet released
    double m_LiftedAt = -1e9;
    bool m_HeldBack = false;
};
