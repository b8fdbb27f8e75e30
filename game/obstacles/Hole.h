// Hole: the shaped-hole wall of a bridge part, over a narrow walkway. It watches the runner's passage
// between its markers, shakes the phone and plays the slide while the runner crosses, and fails the run
// once the runner's feet have been off the walkway for longer than a short grace time.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
class Material;
class MeshRenderer;
}  // namespace engine

class Hole : public engine::Component {
public:
    // Seconds off the walkway that fail the run, in an ordinary and in an "up" hole.
    static constexpr float kFallGrace = 0.2f;
    static constexpr float kUpFallGrace = 0.1f;
    // A passage still unfinished this long after its start ends anyway.
    static constexpr float kMaxPassage = 4.0f;
    // The fall test's two rays: lifted above the left toe, shifted either side, cast this far down.
    static constexpr float kRayLift = 1.0f;
    static constexpr float kRayShift = 0.07f;
    static constexpr float kRayLength = 10.0f;
    // One phone pulse per this many seconds of the crossing.
    static constexpr float kShakeStep = 0.1f;

    engine::Ref<engine::GameObject> start;
    engine::Ref<engine::GameObject> end;
    bool isUp = false;  // the runner jumps through an "up" hole
    bool isStart = false;
    bool isEnd = false;
    engine::Ref<engine::MeshRenderer> render;  // optional: the hole wall's renderer
    std::shared_ptr<engine::Material> mat;     // its own instance, fed "_PlayerPos" and the sight fade
    float startTime = 0.0f;
    int holeNum = -1;  // element id of the bridge part that holds this hole
    bool isFail = false;
    float fTime = 0.0f;
    // The pose ratios the hole wall admits, and the width of the walkway under it (template data).
    float ratioMin = 0.0f;
    float ratioMax = 0.0f;
    float walkwayWidth = 0.0f;

    // The creation step: the wall's own material and holeNum from the bridge part's instance name.
    void Awake() override;
    // The passage step, after all per-frame updates.
    void LateUpdate() override;

    void EndHole();
    void JudgeFall();
    // True when there is walkway under the runner's feet.
    bool IsOut() const;
    void ResetHole();
    // Starts the crossing routine: phone pulses and the slide sound for as long as the crossing takes.
    void StartAnim();
    void UpdateMat();

    // Whole 0.1 s steps needed to cover the passage at the runner's current follow speed (0 when the
    // runner stands still or is gone).
    int ShakeSteps() const;

private:
    engine::Routine HoleAnim();
};
