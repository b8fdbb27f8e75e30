// CameraBehaviour: the camera's state machine. Each phase of the game (menu, running, fall, sprint,
// finish) is a CameraState built from anchors under this object; the game camera asks for the current
// state's pose every frame and blends by the flags a switch leaves here (snap, slow blend, sprint, end).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "engine/core/Component.h"

class CameraState;
class Player;

class CameraBehaviour : public engine::Component {
public:
    enum class E_State : int32_t { Ready = 0, ThirdPerson = 1, Fail = 2, Sprint = 3, End = 4 };

    // The next camera update jumps straight to the desired pose; set by every switch to its force flag.
    bool isForceChange = false;
    // A slow blend runs after a switch to the running view, until "StopChange".
    bool isSlowChange = false;
    // The slow blend is the one after a sprint ends.
    bool isStopRun = false;
    bool isSprint = false;
    // The finish view is active; a second finish switch is ignored.
    bool isEnd = false;
    // Seconds since the sprint view began; the game camera advances it.
    float SprintTime = 0.0f;
    // The five states, built on the first frame (or by the first switch, if that comes earlier).
    std::map<E_State, std::unique_ptr<CameraState>> States;

    CameraBehaviour();
    ~CameraBehaviour() override;

    // The current state; null until the first switch.
    CameraState* State() const { return m_State; }
    std::optional<E_State> StateId() const { return m_StateId; }

    void Start() override;

    void SwitchState(E_State InState, Player* player, bool isForce);
    // The current state's desired pose; null when there is no state or the state wants the camera still.
    engine::GameObject* GetDesiredCameraTransform();

    // Running view: 0 at the run start (slow blend for 1 s), 1 at the sprint end (slow blend for 0.8 s,
    // back to the normal field of view), -1 after a continued fall (no blend).
    void Switch3RD(int index);
    void StopChange();
    void SwitchReady();
    void SwitchFail();
    void SwitchSprintDelay();
    void SwitchEnd();

private:
    void CreateStates();

    CameraState* m_State = nullptr;
    std::optional<E_State> m_StateId;
};
