/*
 * Keeps one camera state active at a time and leaves flags that tell the game camera how to move
 * to its pose. The Switch methods set the flags for their phase and then go through SwitchState,
 * which deactivates the old state, records the force flag and activates the new one. States are
 * built once, on first need, and stay owned by the map, while the current state is a plain pointer
 * into it. Pose requests are passed straight to that state.
 */
#include "game/camera/CameraBehaviour.h"

#include "engine/core/Log.h"
#include "engine/render/RenderSettings.h"
#include "game/camera/CameraState.h"
#include "game/camera/CameraState3RD.h"
#include "game/camera/CameraStateEnd.h"
#include "game/camera/CameraStateFail.h"
#include "game/camera/CameraStateReady.h"
#include "game/camera/CameraStateSprint.h"
#include "game/camera/GameCamera.h"
#include "game/flow/Current.h"
#include "game/flow/GameManager.h"
#include "game/platform/QualityManager.h"
#include "game/runner/Player.h"

CameraBehaviour::CameraBehaviour() = default;
CameraBehaviour::~CameraBehaviour() = default;

void CameraBehaviour::Start() {
    if (States.empty()) {
        CreateStates();
    }
    // A switch made before the first frame (the game set up a run at once) is kept.
    if (m_State == nullptr) {
        SwitchState(E_State::Ready, nullptr, false);
    }
}

void CameraBehaviour::CreateStates() {
    engine::GameObject& self = gameObject();
    States[E_State::ThirdPerson] = std::make_unique<CameraState3RD>(self.FindChild("3RDCamera"));
    States[E_State::Ready] = std::make_unique<CameraStateReady>(self.FindChild("ReadyCamera"));
    States[E_State::Fail] = std::make_unique<CameraStateFail>();
    States[E_State::Sprint] = std::make_unique<CameraStateSprint>(self.FindChild("RunCamera"));
    States[E_State::End] = std::make_unique<CameraStateEnd>(self.FindChild("EndCamera"));
}

void CameraBehaviour::SwitchState(E_State InState, Player* player, bool isForce) {
    if (States.empty()) {
        CreateStates();
    }
    // The lookup comes before any change, so an unknown state leaves the current state, its id and
    // the force flag untouched.
    auto it = States.find(InState);
    if (it == States.end()) {
        engine::Log::Error("camera state {} does not exist; the camera keeps its view",
                           static_cast<int32_t>(InState));
        return;
    }
    // Switching to the state already active still runs Deactivate and then Activate on the same
    // object, so it restarts with the new player.
    if (m_State != nullptr) {
        m_State->Deactivate();
    }
    isForceChange = isForce;
    m_State = it->second.get();
    m_StateId = InState;
    m_State->Activate(player);
}

engine::GameObject* CameraBehaviour::GetDesiredCameraTransform() {
    return m_State != nullptr ? m_State->GetDesiredCameraTransform() : nullptr;
}

void CameraBehaviour::Switch3RD(int index) {
    isSprint = false;
    isEnd = false;
    if (index != -1 && index != 0 && index != 1) {
        // Only the run start, the sprint end and the retry switch here; anything else would leave a
        // slow blend that nothing ends.
        engine::Log::Warning("Switch3RD({}): unknown switch, taken as a switch without a blend", index);
        // For example, 7 becomes -1 here, so no slow blend starts and no StopChange is scheduled,
        // yet the running view is still entered.
        index = -1;
    }
    if (index != -1) {
        isSlowChange = true;
        if (index == 0) {
            Invoke("StopChange", 1.0f, [this] { StopChange(); });
        } else {
            isStopRun = true;
            Invoke("StopChange", 0.8f, [this] { StopChange(); });
        }
    }
    SwitchState(E_State::ThirdPerson, CurrentRunner(), false);
}

void CameraBehaviour::StopChange() {
    isSlowChange = false;
    isStopRun = false;
}

void CameraBehaviour::SwitchReady() {
    isSprint = false;
    isEnd = false;
    if (GameCamera::Instance != nullptr) {
        GameCamera::Instance->ResetFov();
    }
    QualityManager::SetShadowDistance();
    SwitchState(E_State::Ready, nullptr, true);
}

// Leaves isSprint, isEnd and the slow blend flags as they were; Switch3RD or SwitchReady clears
// the first two later.
void CameraBehaviour::SwitchFail() {
    SwitchState(E_State::Fail, nullptr, true);
}

void CameraBehaviour::SwitchSprintDelay() {
    SprintTime = 0.0f;
    isSprint = true;
    SwitchState(E_State::Sprint, CurrentRunner(), false);
}

void CameraBehaviour::SwitchEnd() {
    // Without this guard a repeated call would set endY back to 0 and make the orbit jump to its
    // start. Switch3RD and SwitchReady lift it.
    if (isEnd) {
        return;
    }
    isEnd = true;
    if (QualityManager::CurrentQuality() > Quality::Worst) {
        engine::RenderSettings::shadowDistance = 30.0f;
    }
    Player* runner = CurrentRunner();
    if (runner != nullptr) {
        runner->endY = 0.0f;
    }
    if (GameCamera::Instance != nullptr) {
        GameCamera::Instance->desPerfectNum = 0;
    }
    SwitchState(E_State::End, runner, false);
}
